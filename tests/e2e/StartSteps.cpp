// Steps 1 and 2: the first start, on an accounting file that is not at its default place, and
// the file linked from the not-connected panel.

#include "tests/e2e/WholeRoad.h"

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/screens/dashboard/MainView.h"
#include "app/screens/dashboard/NotConnectedPanel.h"
#include "app/shell/AppFlags.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MyApp.h"
#include "common/desktop/frame/DesktopLoadingView.h"
#include "common/widgets/display/ZuIconButton.h"
#include "tests/e2e/RoadDriver.h"
#include "tests/support/accounting/AccountingDbBuilder.h"
#include "tests/support/app/HarnessSecureStore.h"

#include <QDate>
#include <QFile>

void WholeRoad::startOnTheNotConnectedPanel()
{
    SCOPED_TRACE("1. start");
    AppHarness::Options options;
    options.accountingAtDefaultLocation = false;
    options.accounting = [this](AccountingDbBuilder &db) {
        accounting = RoadAccounting::fill(db, QDate::currentDate());
    };
    newRun(std::move(options));
    accountingFile = harness->accountingPath();

    // The keychain answers late: the loading view stays while the start-up waits for it.
    harness->keychain().holdReads = true;
    harness->start();
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        return window().isVisible() && harness->keychain().pendingReads() > 0 &&
               app().loadingView() && app().page() == app().loadingView();
    }));
    EXPECT_FALSE(AppFlags::appInitialized);
    shoot(QStringLiteral("01-loading"));
    harness->keychain().release();

    // The accounting file is not where the accounting program puts it: the panel that links
    // it replaces the loading view.
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        return AppFlags::appInitialized && AppFlags::homePageBuilt && home() &&
               home()->shown() == MainView::Shown::notConnected;
    }));
    EXPECT_EQ(app().loadingView(), nullptr);
    EXPECT_FALSE(QuarvoCompta::connected);
    ASSERT_NE(home()->notConnectedPanel(), nullptr);
    EXPECT_TRUE(AppHarness::waitUntil([&] { return home()->notConnectedPanel()->isVisible(); }));
    shoot(QStringLiteral("01-not-connected"));
    expectNoWidgetTreeFault();
}

void WholeRoad::linkTheAccountingFile()
{
    using namespace RoadDriver;
    SCOPED_TRACE("2. link the accounting file");
    MainView *view = home();
    ASSERT_NE(view, nullptr);
    harness->fileDialogs().choices = {accountingFile};
    click(view->notConnectedPanel()->selectButton());
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        return QuarvoCompta::connected && view->shown() == MainView::Shown::dashboard &&
               view->redrawCount() > 0;
    }));
    ASSERT_EQ(harness->fileDialogs().requests.size(), 1);
    EXPECT_FALSE(harness->fileDialogs().requests.first().save);
    EXPECT_EQ(harness->fileDialogs().requests.first().types.extensions,
              QStringList{QStringLiteral("db")});

    // The path is remembered in the preference file.
    EXPECT_EQ(QuarvoCompta::dbPath, accountingFile);
    EXPECT_EQ(QuarvoCompta::loadPath(), accountingFile);
    QFile preferences(harness->preferenceFile());
    ASSERT_TRUE(preferences.open(QIODevice::ReadOnly));
    EXPECT_TRUE(preferences.readAll().contains(accountingFile.toUtf8()));
    shoot(QStringLiteral("02-dashboard"));
    expectNoWidgetTreeFault();
}
