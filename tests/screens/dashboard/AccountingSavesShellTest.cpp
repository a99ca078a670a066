// The linked accounting file written in place while the whole application runs, by the
// accounting program (another connection) and by the application's own marks, in its rollback
// journal and in write-ahead logging: a save that changes nothing the application reads is read
// again by nothing, one that changes invoices brings their figures, and the application's own
// marks are never taken for another program's.

#include "app/data/accounting/link/AccountingFileChanges.h"
#include "app/data/accounting/link/AccountingLinkKeeper.h"
#include "app/data/accounting/link/LinkedFileState.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/accounting/writes/AccountingWrites.h"
#include "app/screens/dashboard/DashboardRefresher.h"
#include "app/screens/dashboard/MainView.h"
#include "app/shell/AppFlags.h"
#include "app/shell/MyApp.h"
#include "common/core/sql/SqliteConnection.h"
#include "tests/support/app/AppHarness.h"
#include "tests/support/app/LinkWorkCount.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class AccountingSavesShellTest : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        // Each write is looked at once the keeper's next tick sees it.
        LinkedFileState::settleNs = 0;
        _harness = std::make_unique<AppHarness>();
        _program = SqliteConnection::open(_harness->accountingPath());
        // The accounting program's own table, which the application never reads.
        _program->execute(QStringLiteral(
            "CREATE TABLE [NOTEPAD] ([Id] INTEGER PRIMARY KEY AUTOINCREMENT, [Text] TEXT)"));
        _program->query(QStringLiteral("PRAGMA journal_mode = ") + QLatin1String(GetParam()));
        _app = &_harness->start();
        ASSERT_TRUE(AppHarness::waitUntil([&] { return settled() && invoiceCount() > 0; }));
    }
    void TearDown() override
    {
        _program.reset();
        _harness.reset();
        LinkedFileState::settleNs = 2'000'000'000;
    }

    MainView &dashboard() { return *AppHarness::dashboardOf(*_app); }
    // Refreshes of the home page begun, whole or of the accounting figures alone.
    int refreshes()
    {
        return dashboard().refresher().startedCount() +
               dashboard().accountingRefresher().startedCount();
    }
    int invoiceCount() { return dashboard().datas().figures().invoiceCount; }
    // The home page shown, no refresh running nor asked for, and the keeper idle with the file
    // as it is now looked at.
    bool settled()
    {
        MainView *view = AppHarness::dashboardOf(*_app);
        AccountingLinkKeeper &keeper = AccountingLinkKeeper::shared();
        return view && view->refresher().endedCount() > 0 && !view->refresher().isRunning() &&
               !view->accountingRefresher().isRunning() && !AppFlags::dashboardRefreshRequested &&
               !AppFlags::accountingRefreshRequested && !keeper.working() &&
               !keeper.companyStepDue() && !AccountingFileChanges::shared().due();
    }
    // The linked file written, then looked at by the keeper.
    void writtenAndLookedAt(const std::function<void()> &write)
    {
        const LinkedFileState before = LinkedFileState::of(_harness->accountingPath());
        write();
        ASSERT_NE(LinkedFileState::of(_harness->accountingPath()).durableText(),
                  before.durableText());
        ASSERT_TRUE(AppHarness::waitUntil([&] { return settled(); }));
    }

    std::unique_ptr<AppHarness> _harness;
    std::shared_ptr<SqliteConnection> _program;
    MyApp *_app = nullptr;
};

} // namespace

// The accounting program saves a row of its own table, then invoices: the first save is read
// again by nothing (no refresh, no new linking, no adoption); after the second, the invoices to
// transmit are those the file now offers, the file still the same linking.
TEST_P(AccountingSavesShellTest, aSaveIsFollowedByTheTablesItChanged)
{
    const quint64 link = QuarvoCompta::linkId;
    const int invoices = invoiceCount();
    LinkWorkCount work;
    const int refreshed = refreshes();

    writtenAndLookedAt([&] {
        _program->execute(QStringLiteral("INSERT INTO [NOTEPAD] ([Text]) VALUES ('Rappeler')"));
    });
    EXPECT_EQ(refreshes(), refreshed);
    EXPECT_EQ(work.relinks, 0);
    EXPECT_EQ(work.adoptions, 0);

    // Every invoice requested in the accounting program: none is offered any more.
    writtenAndLookedAt([&] {
        _program->execute(
            QStringLiteral("UPDATE [BOOKDOCUMENT] SET [UrssafApiPaymentRequest] = 1"));
    });
    EXPECT_TRUE(AppHarness::waitUntil([&] { return settled() && invoiceCount() == 0; }))
        << "still " << invoiceCount() << " of " << invoices;
    EXPECT_GT(refreshes(), refreshed);
    EXPECT_EQ(work.relinks, 0);
    EXPECT_EQ(QuarvoCompta::linkId, link);
}

// Five invoices marked one after the other as the application marks them once URSSAF accepted
// their requests: written into the file, never taken for another program's saves (no new
// linking, no adoption, no refresh).
TEST_P(AccountingSavesShellTest, theApplicationsOwnMarksAreNotAnotherProgramsSaves)
{
    const quint64 link = QuarvoCompta::linkId;
    LinkWorkCount work;
    const int refreshed = refreshes();
    const QList<RowMap> rows = _program->query(
        QStringLiteral("SELECT [Id], [DocumentRef], [Id_Ref] FROM [BOOKDOCUMENT] WHERE "
                       "IFNULL([UrssafApiPaymentRequest], 0) = 0 ORDER BY [Id] LIMIT 5"));
    ASSERT_EQ(rows.size(), 5);
    for (const RowMap &row : rows) {
        InvoiceMark mark{.invoice = {.id = row.valueAt(0).toLongLong(),
                                     .number = row.valueAt(1).toString(),
                                     .customer = row.valueAt(2).toLongLong()},
                         .idDemandePaiement = QStringLiteral("dp-%1").arg(row.valueAt(0).toInt()),
                         .sentAt = QDateTime::currentDateTime()};
        const AccountingWriteResult written =
            QCoro::waitFor(AccountingWrites::invoiceSent(std::move(mark)));
        EXPECT_EQ(written.outcome, AccountingWriteOutcome::written);
    }
    ASSERT_TRUE(AppHarness::waitUntil([&] { return settled(); }));
    EXPECT_EQ(_program
                  ->query(QStringLiteral("SELECT COUNT(*) FROM [BOOKDOCUMENT] WHERE "
                                         "[UrssafApiIdDemandePaiement] LIKE 'dp-%'"))
                  .first()
                  .valueAt(0)
                  .toInt(),
              5);
    EXPECT_EQ(work.relinks, 0);
    EXPECT_EQ(work.adoptions, 0);
    EXPECT_EQ(refreshes(), refreshed);
    EXPECT_EQ(QuarvoCompta::linkId, link);
    EXPECT_EQ(AccountingLinkKeeper::shared().changesFollowed(), 0);
}

INSTANTIATE_TEST_SUITE_P(Journals, AccountingSavesShellTest, ::testing::Values("DELETE", "WAL"));
