// A damaged page in the application's own file, as a failing disk or a stray `dd` leaves it:
// the running application says which file is damaged, that it left it as it is and where the
// backups are, and nothing waits for figures that will never come.

#include "app/screens/dashboard/DashboardRefresher.h"
#include "app/screens/dashboard/DashboardTile.h"
#include "app/screens/dashboard/MainView.h"
#include "app/screens/dashboard/RequestPanel.h"
#include "app/screens/dashboard/charts/AnnualRequestEvolutionChart.h"
#include "app/screens/dashboard/charts/AnnualTurnoverEvolutionChart.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "app/shell/MyApp.h"
#include "common/core/database/OwnDatabaseNotice.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteStatement.h"
#include "common/core/storage/pathUtils.h"
#include "common/widgets/display/ZuText.h"
#include "tests/support/app/AppHarness.h"
#include "tests/support/requests/StoredRequests.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QString ownDatabaseFile(const AppHarness &harness)
{
    return QDir(harness.folder()).filePath(QStringLiteral("appdatas/data/sqlite/quarvo_desk.db"));
}

// Overwrites the first page of `table`'s b-tree in the closed file `path` with other bytes;
// where that page lies and how long it is.
void damageFirstPageOf(const QString &path, const QString &table, qint64 &offset, qint64 &pageSize)
{
    qint64 rootPage = 0;
    {
        const std::shared_ptr<SqliteConnection> connection = SqliteConnection::open(path);
        SqliteStatement size(*connection, QStringLiteral("PRAGMA page_size"));
        ASSERT_TRUE(size.step());
        pageSize = size.value(0).toLongLong();
        SqliteStatement root(*connection,
                             QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"));
        root.bind(1, table);
        ASSERT_TRUE(root.step());
        rootPage = root.value(0).toLongLong();
    }
    offset = (rootPage - 1) * pageSize;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(offset));
    ASSERT_EQ(file.write(QByteArray(int(pageSize), '\xA5')), pageSize);
}

} // namespace

TEST(OwnDatabaseDamageTest, aDamagedPageOfTheRequestsIsToldOnTheDashboardAndNothingTurns)
{
    AppHarness harness({.ownDatabase = [] {
        storeRequest(sentRequest(QStringLiteral("DEMANDE-1"), QDateTime::currentDateTime(),
                                 QStringLiteral("10")));
        storeRequest(PaymentRequestHelper::New());
    }});
    qint64 offset = 0;
    qint64 pageSize = 0;
    damageFirstPageOf(ownDatabaseFile(harness), QStringLiteral("PAYMENT_REQUEST"), offset,
                      pageSize);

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

    // Each request list names the file, says it was left as it is and where the backups are.
    const QString notice = OwnDatabaseNotice::text(FailureKind::damaged);
    EXPECT_TRUE(notice.contains(QDir::toNativeSeparators(ownDatabaseFile(harness))));
    EXPECT_TRUE(notice.contains(QStringLiteral("L'application ne l'a pas modifié.")));
    EXPECT_TRUE(notice.contains(QDir::toNativeSeparators(pathUtils::backupPath())));
    for (RequestPanel *panel : view->panels()) {
        auto *list = qobject_cast<PaymentRequestList *>(panel->list());
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(AppHarness::waitUntil([&] { return list->isLoaded(); }));
        EXPECT_FALSE(list->isBusy());
        EXPECT_EQ(list->notice()->text(), notice);
        EXPECT_TRUE(list->notice()->isVisible());
    }

    QFile file(ownDatabaseFile(harness));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.seek(offset));
    EXPECT_EQ(file.read(pageSize), QByteArray(int(pageSize), '\xA5'))
        << "the damaged page is left as it was";
}
