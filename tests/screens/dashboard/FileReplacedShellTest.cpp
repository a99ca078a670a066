// The linked accounting file replaced on disk while the whole application runs (an accounting
// program that saves by renaming a new file over its own, a restore): at the link keeper's next
// runs the home page reads the file then at the path, never the one its connections had open.

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/screens/dashboard/DashboardRefresher.h"
#include "app/screens/dashboard/DashboardTile.h"
#include "app/screens/dashboard/MainView.h"
#include "app/screens/dashboard/NotConnectedPanel.h"
#include "app/shell/MyApp.h"
#include "common/widgets/display/ZuText.h"
#include "tests/screens/support/PrintQString.h"
#include "tests/support/accounting/AccountingFileTroubles.h"
#include "tests/support/app/AppHarness.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The home page as the file at the linked path gives it.
enum class HomeShows {
    // Its figures, no notice.
    ownFigures,
    // The notice naming another provider.
    anotherProvider,
    // The panel saying the file is damaged.
    damaged,
};

bool homeShows(MyApp &app, HomeShows expected)
{
    MainView *view = AppHarness::dashboardOf(app);
    if (!view || view->refresher().isRunning())
        return false;
    switch (expected) {
    case HomeShows::ownFigures:
        return view->shown() == MainView::Shown::dashboard && !view->datas().accountingFailure() &&
               view->datas().figures().invoiceCount > 0 &&
               view->tiles()[0]->countLine()->isVisibleTo(view) &&
               !view->providerNotice()->isVisibleTo(view);
    case HomeShows::anotherProvider:
        return view->shown() == MainView::Shown::dashboard &&
               view->providerNotice()->isVisibleTo(view) &&
               view->providerNotice()->text().startsWith(
                   QStringLiteral("Ce fichier comptable est celui de Aide Plus (n° 912 345 678)"));
    case HomeShows::damaged:
        return view->shown() == MainView::Shown::notConnected &&
               view->notConnectedPanel()->reason()->isVisibleTo(view) &&
               view->notConnectedPanel()->reason()->text() ==
                   NotConnectedPanel::reasonText(FailureKind::damaged);
    }
    return false;
}

} // namespace

// Another provider's file, a file that is no database, then a copy of the file as it was, each
// renamed over the linked file: the home page names the other provider, then says the file is
// damaged, then shows the figures again, by the keeper's runs alone.
TEST(FileReplacedShellTest, theHomePageFollowsTheFileRenamedOverTheLinkedOne)
{
    AppHarness harness;
    MyApp &app = harness.start();
    ASSERT_TRUE(AppHarness::waitUntil([&] { return homeShows(app, HomeShows::ownFigures); }));
    const ReplacedAccountingFile replacing(harness.accountingPath());

    const struct
    {
        const char *name;
        std::function<void(const QString &)> change;
        HomeShows shown;
    } cases[] = {
        {"another provider's file", makeAnotherProvidersFile, HomeShows::anotherProvider},
        {"a file that is no database", overwriteWithNoDatabase, HomeShows::damaged},
        {"a copy of the file as it was", {}, HomeShows::ownFigures},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        replacing.replace(QStringLiteral("nouveau.db"), c.change);
        EXPECT_TRUE(AppHarness::waitUntil([&] { return homeShows(app, c.shown); }));
    }
    EXPECT_EQ(QuarvoCompta::dbPath, harness.accountingPath());
    EXPECT_TRUE(QuarvoCompta::connected);
}
