// The dashboard as the running application's home page: which rebuilds of the shell refresh
// it, over the whole application started through its composition root.

#include "app/screens/dashboard/DashboardRefresher.h"
#include "app/screens/dashboard/MainView.h"
#include "app/screens/search/SearchResultList.h"
#include "app/shell/AppFlags.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MyApp.h"
#include "app/shell/menu/ScreenActions.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "host/Host.h"
#include "tests/screens/support/ShellDriving.h"
#include "tests/support/app/AppHarness.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// The dashboard once start-up and its first refresh are over.
MainView *settledDashboard(MyApp &app)
{
    MainView *view = nullptr;
    const bool settled = AppHarness::waitUntil([&] {
        view = qobject_cast<MainView *>(app.homeView());
        return view && view->refresher().endedCount() >= 1 && !view->refresher().isRunning() &&
               !AppFlags::shellRebuildRequested;
    });
    return settled ? view : nullptr;
}

SearchResultList *openSearchList()
{
    return awaitFrameBody<SearchResultList>();
}

} // namespace

TEST(DashboardShellTest, fermerOfAListDialogRefreshesOnceAtTheNextTickAndTheOtherTicksDoNot)
{
    AppHarness harness;
    MyApp &app = harness.start();
    MainView *view = settledDashboard(app);
    ASSERT_NE(view, nullptr);
    const int refreshes = view->refresher().startedCount();

    // Shell rebuilds without a refresh request (a dialog opening, a connection change, the
    // window's focus): nothing is read again.
    ScreenActions::open(ScreenAction::search, &harness.host().window());
    SearchResultList *list = openSearchList();
    ASSERT_NE(list, nullptr);
    AppFlags::shellRebuildRequested = true;
    QTest::qWait(1200);
    EXPECT_EQ(view->refresher().startedCount(), refreshes);

    // "Fermer": exactly one refresh, at the next shell tick.
    QWidget *fermer = list->closeButtons()->row()->button(ModalDialogActionResults::close);
    QTest::mouseClick(fermer, Qt::LeftButton, {}, fermer->rect().center());
    EXPECT_TRUE(AppFlags::dashboardRefreshRequested);
    ASSERT_TRUE(AppHarness::waitUntil([&] { return !AppFlags::dashboardRefreshRequested; }, 3000))
        << "taken by the dashboard within a shell tick";
    ASSERT_TRUE(AppHarness::waitUntil([&] { return !view->refresher().isRunning(); }));
    QTest::qWait(1200);
    EXPECT_EQ(view->refresher().startedCount(), refreshes + 1);
    EXPECT_EQ(view->refresher().endedCount(), refreshes + 1);
}
