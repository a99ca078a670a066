// A damaged page in the application's own file, as a failing disk or a stray `dd` leaves it:
// the running application says which file is damaged, that it left it as it is and where the
// backups are, and nothing waits for figures that will never come.

#include "app/screens/dashboard/DashboardRefresher.h"
#include "app/screens/dashboard/DashboardTile.h"
#include "app/screens/dashboard/MainView.h"
#include "app/screens/dashboard/RequestPanel.h"
#include "app/screens/dashboard/charts/AnnualRequestEvolutionChart.h"
#include "app/screens/dashboard/charts/AnnualTurnoverEvolutionChart.h"
#include "app/screens/dashboard/charts/DistributionCharts.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "app/shell/MyApp.h"
#include "common/core/database/OwnDatabaseNotice.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/storage/pathUtils.h"
#include "common/widgets/charts/ZuChartPie.h"
#include "common/widgets/display/ZuText.h"
#include "tests/support/accounting/AccountingFileTroubles.h"
#include "tests/support/app/AppHarness.h"
#include "tests/support/requests/StoredRequests.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

QString damagedOwnDatabaseFile(const AppHarness &harness)
{
    return QDir(harness.folder()).filePath(QStringLiteral("appdatas/data/sqlite/quarvo_desk.db"));
}

} // namespace

TEST(OwnDatabaseDamageTest, aDamagedPageOfTheRequestsIsToldOnTheDashboardAndNothingTurns)
{
    AppHarness harness({.ownDatabase = [] {
        storeRequest(sentRequest(QStringLiteral("DEMANDE-1"), QDateTime::currentDateTime(),
                                 QStringLiteral("10")));
        storeRequest(PaymentRequestHelper::New());
    }});
    damageTable(damagedOwnDatabaseFile(harness), QStringLiteral("PAYMENT_REQUEST"));

    MyApp &app = harness.start();
    MainView *view = nullptr;
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        view = AppHarness::dashboardOf(app);
        return view && view->shown() == MainView::Shown::dashboard &&
               view->refresher().endedCount() >= 1 && !view->refresher().isRunning();
    }));

    const QString inPlace = QStringLiteral("Fichier de l'application endommagé");
    for (std::size_t at = 1; at < view->tiles().size(); ++at) {
        SCOPED_TRACE(view->tiles()[at]->label()->text().toStdString());
        EXPECT_EQ(view->tiles()[at]->notice()->text(), inPlace);
        EXPECT_TRUE(view->tiles()[at]->notice()->isVisible());
        EXPECT_FALSE(view->tiles()[at]->amountText()->isVisible()) << "no 0.00 as if none";
    }
    for (EvolutionChartFrame *chart : {static_cast<EvolutionChartFrame *>(view->turnoverChart()),
                                       static_cast<EvolutionChartFrame *>(view->requestChart())}) {
        SCOPED_TRACE(chart->title().toStdString());
        EXPECT_FALSE(chart->isWaiting()) << "no indicator turns for figures that cannot come";
        EXPECT_EQ(chart->notice()->text(), inPlace);
        EXPECT_TRUE(chart->notice()->isVisible());
    }
    EXPECT_EQ(view->statusChart()->notice()->text(), inPlace);
    EXPECT_TRUE(view->statusChart()->notice()->isVisible());
    EXPECT_FALSE(view->statusChart()->pie()->isVisible());

    // Each request list names the file, says it was left as it is and where the backups are.
    const QString notice = OwnDatabaseNotice::text(FailureKind::damaged);
    EXPECT_TRUE(notice.contains(QDir::toNativeSeparators(damagedOwnDatabaseFile(harness))));
    EXPECT_TRUE(notice.contains(QStringLiteral("L'application ne l'a pas modifié.")));
    EXPECT_TRUE(notice.contains(QDir::toNativeSeparators(pathUtils::backupPath())));
    for (RequestPanel *panel : view->panels()) {
        auto *list = qobject_cast<PaymentRequestList *>(panel->list());
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(AppHarness::waitUntil([&] { return list->isLoaded(); }));
        EXPECT_FALSE(list->isBusy());
        EXPECT_TRUE(list->dataSet().isEmpty());
        EXPECT_EQ(list->notice()->text(), notice);
        EXPECT_TRUE(list->notice()->isVisible());
    }

    // Nothing rebuilt or emptied the table: it is as damaged as it was.
    const std::shared_ptr<SqliteConnection> file =
        SqliteConnection::open(damagedOwnDatabaseFile(harness));
    try {
        file->query(QStringLiteral("SELECT * FROM PAYMENT_REQUEST"));
        ADD_FAILURE() << "the damaged table reads";
    } catch (const SqlError &error) {
        EXPECT_EQ(OutsideFailure::kindOf(error), FailureKind::damaged);
    }
}
