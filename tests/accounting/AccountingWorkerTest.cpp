// The accounting worker: reads off the interface thread give the rows and figures of the data
// sets, the event loop keeps running while a read waits, a newer read of a kind supersedes an
// older one (which never hands over its value), failures give the neutral value, and the
// worker's connections follow the link.

#include "tests/accounting/AccountingTestFixture.h"

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/accounting/worker/AccountingWorker.h"
#include "common/core/sql/SqliteConnection.h"
#include "tests/support/accounting/AccountingBulk.h"
#include "tests/support/accounting/AccountingScenarios.h"

#include <QCoroTask>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>

namespace {

using Invoice = QuarvoComptaAccountingDocumentModel;

// A statement that never ends by itself.
const QString endless = QStringLiteral(
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c");

class AccountingWorkerTest : public AccountingTest
{
protected:
    ~AccountingWorkerTest() override { QuarvoCompta::statementDeadline = deadline; }

    // Runs `task` to its end, the event loop turning meanwhile.
    template <class T> static AccountingRead<T> wait(QCoro::Task<AccountingRead<T>> task)
    {
        return QCoro::waitFor(std::move(task));
    }

    // A read of `kind` that counts forever, until it is interrupted.
    static QCoro::Task<AccountingRead<qint64>>
    endlessRead(AccountingWorker &worker, const QString &kind, std::atomic<bool> *started = nullptr)
    {
        return worker.read<qint64>(kind, [started](AccountingReadContext &context) {
            if (started)
                *started = true;
            return context.connection()->query(endless).first().valueAt(0).toLongLong();
        });
    }

    static QList<qint64> idsOf(const RowList<Invoice> &rows)
    {
        QList<qint64> ids;
        for (const Invoice &row : rows)
            ids.append(row.Id);
        return ids;
    }

    const std::chrono::milliseconds deadline = QuarvoCompta::statementDeadline;
    AccountingWorker worker;
};

TEST_F(AccountingWorkerTest, ReadsGiveTheRowsAndFiguresOfTheDataSets)
{
    const OfferedInvoiceMatrix m = AccountingScenarios::offeredInvoiceMatrix(db);
    AccountingScenarios::customerListing(db);
    AccountingBulk::generate(db, {.invoices = 400, .customers = 30, .seed = 5, .varied = true});
    connect();

    const struct
    {
        const char *name;
        QuarvoComptaInvoiceQuery query;
    } cases[] = {
        {"offered", {}},
        {"credit notes", {.documentType = 5}},
        {"one customer, exclusions", {.idCustomer = m.customer, .excludeInvoiceIdList = {m.plain}}},
        {"one invoice", {.id = m.dueSixCents}},
        {"every document", {.defaultFilters = false}},
    };
    // One connection, then documents cut into ranges read in parallel.
    for (const int parts : {1, 3}) {
        worker.setParallelParts(parts);
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << parts << " parts");
            QuarvoComptaAccountingDocumentDataSet expected(linkedFile());
            c.query.applyTo(expected);
            expected.fill({.id = c.query.id});
            ASSERT_GT(expected.length(), 0);

            const auto read = wait(worker.invoices(QStringLiteral("list"), c.query));
            ASSERT_EQ(read.status, AccountingReadStatus::done) << read.error.toStdString();
            ASSERT_EQ(idsOf(read.value), idsOf(expected.rows()));
            for (int i = 0; i < expected.length(); ++i) {
                const Invoice &want = expected.rows()[i];
                const Invoice &got = read.value[i];
                EXPECT_EQ(got.TotalHT, want.TotalHT) << want.Id;
                EXPECT_EQ(got.TotalTTC, want.TotalTTC) << want.Id;
                EXPECT_EQ(got.PaymentTotalHT, want.PaymentTotalHT) << want.Id;
                EXPECT_EQ(got.PaymentTotalTTC, want.PaymentTotalTTC) << want.Id;
                EXPECT_EQ(got.PaymentLastDate.has_value(), want.PaymentLastDate.has_value());
                EXPECT_EQ(got.CustomerDesc, want.CustomerDesc) << want.Id;
                EXPECT_EQ(got.DocumentRef, want.DocumentRef) << want.Id;
            }

            const auto figures = wait(worker.invoiceFigures(QStringLiteral("figures"), c.query));
            ASSERT_TRUE(figures.ok()) << figures.error.toStdString();
            EXPECT_EQ(figures.value.count, expected.length());
            EXPECT_NEAR(figures.value.totalTTC, expected.sumTotalTTC(), 1e-6);
        }
    }

    for (const bool showAll : {false, true}) {
        SCOPED_TRACE(showAll ? "every customer" : "customers with home services");
        QuarvoComptaCustomerDataSet expected(linkedFile());
        expected.showAll = showAll;
        expected.fill();
        const auto customers =
            wait(worker.customers(QStringLiteral("customers"), {.showAll = showAll}));
        ASSERT_TRUE(customers.ok()) << customers.error.toStdString();
        ASSERT_EQ(customers.value.size(), expected.length());
        for (int i = 0; i < expected.length(); ++i)
            EXPECT_EQ(customers.value[i].Id, expected.rows()[i].Id);
        const auto counts =
            wait(worker.customerFigures(QStringLiteral("customers"), {.showAll = showAll}));
        ASSERT_TRUE(counts.ok()) << counts.error.toStdString();
        EXPECT_EQ(counts.value.registered, expected.countRegistered());
        EXPECT_EQ(counts.value.notRegistered, expected.countNoRegistered());
        EXPECT_GT(counts.value.registered, 0);
    }
}

// A screen's coroutine awaits the reads directly, its query a named variable (see the
// worker's header).
QCoro::Task<qint64> offeredCount(AccountingWorker &worker, QList<qint64> excluded)
{
    QuarvoComptaInvoiceQuery query{.excludeInvoiceIdList = excluded};
    const auto figures = co_await worker.invoiceFigures(
        QString::number(excluded.size()) + QStringLiteral("screen.figures"), query);
    const auto rows = co_await worker.invoices(QStringLiteral("screen.list"), query);
    co_return figures.ok() && rows.ok() && figures.value.count == rows.value.size()
        ? figures.value.count
        : -1;
}

TEST_F(AccountingWorkerTest, AScreenAwaitsTheReadsInItsCoroutine)
{
    const AccountingBulkResult bulk =
        AccountingBulk::generate(db, {.invoices = 100, .customers = 5, .seed = 4});
    connect();
    QuarvoComptaAccountingDocumentDataSet first(linkedFile());
    first.fill();
    ASSERT_GT(first.length(), 2);
    EXPECT_EQ(QCoro::waitFor(offeredCount(worker, {first.rows()[0].Id, first.rows()[1].Id})),
              bulk.offered - 2);
}

// While a read waits for the accounting program's lock, the interface thread goes on handling
// its events; the read ends once the lock is released.
TEST_F(AccountingWorkerTest, TheEventLoopRunsWhileAReadWaitsForALock)
{
    AccountingBulk::generate(db, {.invoices = 200, .customers = 10, .seed = 9});
    connect();
    QuarvoComptaAccountingDocumentDataSet expected(linkedFile());
    expected.fill();

    db.execute(QStringLiteral("BEGIN EXCLUSIVE"));
    int ticks = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // The accounting program ends its write after a while.
        if (++ticks == 20)
            db.execute(QStringLiteral("COMMIT"));
    });
    timer.start();

    QElapsedTimer elapsed;
    elapsed.start();
    std::optional<AccountingRead<QuarvoComptaInvoiceFigures>> figures;
    AccountingWorker worker;
    auto task =
        worker.invoiceFigures(QStringLiteral("figures")).then([&](auto read) { figures = read; });
    EXPECT_FALSE(figures) << "not answered inside the call";
    ASSERT_TRUE(QTest::qWaitFor([&] { return figures.has_value(); }, 5000));
    EXPECT_GE(ticks, 20) << "the event loop ran while the read waited";
    EXPECT_GE(elapsed.elapsed(), 150);
    ASSERT_TRUE(figures->ok()) << figures->error.toStdString();
    EXPECT_EQ(figures->value.count, expected.length());
}

// A newer read asked while the older one waits for the accounting program's lock (its
// connections still opening) answers at once: the interface thread never waits for the lock.
// The older read resumes superseded and only the newer one's figures are given.
TEST_F(AccountingWorkerTest, ANewerReadDoesNotWaitForTheLockTheOlderOneWaitsFor)
{
    AccountingBulk::generate(db, {.invoices = 50, .customers = 5, .seed = 3});
    connect();
    QuarvoComptaAccountingDocumentDataSet expected(linkedFile());
    expected.fill();

    db.execute(QStringLiteral("BEGIN EXCLUSIVE"));
    std::optional<AccountingRead<QuarvoComptaInvoiceFigures>> older, newer;
    AccountingWorker worker;
    auto olderTask =
        worker.invoiceFigures(QStringLiteral("figures")).then([&](auto read) { older = read; });
    // Long enough for the worker to be waiting on the lock.
    QTest::qWait(50);

    QElapsedTimer call;
    call.start();
    auto newerTask =
        worker.invoiceFigures(QStringLiteral("figures")).then([&](auto read) { newer = read; });
    EXPECT_LT(call.elapsed(), QuarvoCompta::busyTimeoutMs / 2) << "the call waited for the lock";
    ASSERT_TRUE(QTest::qWaitFor([&] { return older.has_value(); }, 1000));
    EXPECT_TRUE(older->superseded());
    EXPECT_FALSE(newer) << "the lock is still held";

    db.execute(QStringLiteral("COMMIT"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return newer.has_value(); }, 5000));
    ASSERT_TRUE(newer->ok()) << newer->error.toStdString();
    EXPECT_EQ(newer->value.count, expected.length());
}

// A newer read of a kind ends the older one, whose awaiter resumes superseded with the neutral
// value: only the newer value is ever applied. Reads of other kinds are left alone, and a
// superseded read that had not started never runs.
TEST_F(AccountingWorkerTest, ANewerReadSupersedesTheOlderOne)
{
    connect();
    QList<qint64> applied;
    std::atomic<bool> started = false;
    std::optional<AccountingRead<qint64>> older, newer, queued, blocker, waiting, latest;
    std::atomic<bool> ranQueued = false;
    std::atomic<bool> ranWaiting = false;
    // Declared after what its answers write to: destroyed first, it answers what is left.
    AccountingWorker worker;
    const auto apply = [&](const AccountingRead<qint64> &read) {
        if (!read.superseded())
            applied.append(read.value);
    };

    auto olderTask = endlessRead(worker, QStringLiteral("list"), &started).then([&](auto read) {
        older = read;
        apply(read);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, 5000));

    // Queued behind the running read: superseded before it starts, it never runs.
    auto queuedTask = worker
                          .read<qint64>(QStringLiteral("other"),
                                        [&](AccountingReadContext &) {
                                            ranQueued = true;
                                            return qint64(7);
                                        })
                          .then([&](auto read) { queued = read; });
    auto newerTask = worker
                         .read<qint64>(QStringLiteral("list"),
                                       [](AccountingReadContext &context) {
                                           return context.connection()
                                               ->query(QStringLiteral("SELECT 42"))
                                               .first()
                                               .valueAt(0)
                                               .toLongLong();
                                       })
                         .then([&](auto read) {
                             newer = read;
                             apply(read);
                         });
    ASSERT_TRUE(QTest::qWaitFor([&] { return older && newer && queued; }, 10000))
        << "the endless read was interrupted";
    EXPECT_EQ(older->status, AccountingReadStatus::superseded);
    EXPECT_EQ(older->value, 0);
    ASSERT_TRUE(newer->ok()) << newer->error.toStdString();
    EXPECT_EQ(newer->value, 42);
    EXPECT_EQ(applied, QList<qint64>{42});
    EXPECT_TRUE(queued->ok()) << "another kind is not superseded";
    EXPECT_TRUE(ranQueued);

    // Superseded while waiting behind a read of another kind: it never starts.
    started = false;
    auto blockerTask =
        endlessRead(worker, QStringLiteral("blocker"), &started).then([&](auto read) {
            blocker = read;
        });
    auto waitingTask = worker
                           .read<qint64>(QStringLiteral("list"),
                                         [&](AccountingReadContext &) {
                                             ranWaiting = true;
                                             return qint64(1);
                                         })
                           .then([&](auto read) { waiting = read; });
    auto latestTask =
        worker
            .read<qint64>(QStringLiteral("list"), [](AccountingReadContext &) { return qint64(2); })
            .then([&](auto read) { latest = read; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return waiting.has_value(); }, 5000));
    EXPECT_TRUE(waiting->superseded());
    // The blocker ends by a newer read of its own kind.
    auto unblock = worker.read<qint64>(QStringLiteral("blocker"),
                                       [](AccountingReadContext &) { return qint64(0); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return blocker && latest; }, 10000));
    EXPECT_FALSE(ranWaiting);
    EXPECT_EQ(latest->value, 2);
}

// A read cut into parts runs a statement on every connection, on threads of the worker's
// pool: a newer read of its kind ends them all, and so does the worker's end; the worker is
// free for the next read at once.
TEST_F(AccountingWorkerTest, EndingAReadEndsTheStatementsOfAllItsParts)
{
    AccountingBulk::generate(db, {.invoices = 50, .customers = 5, .seed = 6});
    connect();
    auto local = std::make_unique<AccountingWorker>();
    local->setParallelParts(3);
    std::atomic<int> running = 0;
    const auto endlessParts = [&](const QString &kind) {
        return local->read<qint64>(kind, [&](AccountingReadContext &context) {
            std::atomic<qint64> total = 0;
            context.parallel(3, [&](int, const std::shared_ptr<SqliteConnection> &connection) {
                ++running;
                total += connection->query(endless).first().valueAt(0).toLongLong();
            });
            return total.load();
        });
    };

    std::optional<AccountingRead<qint64>> older;
    std::optional<AccountingRead<QuarvoComptaInvoiceFigures>> newer;
    auto olderTask = endlessParts(QStringLiteral("list")).then([&](auto read) { older = read; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return running.load() == 3; }, 5000))
        << "three parts run at once";
    auto newerTask =
        local->invoiceFigures(QStringLiteral("list")).then([&](auto read) { newer = read; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return older && newer; }, 10000))
        << "every part of the older read ended";
    EXPECT_TRUE(older->superseded());
    EXPECT_EQ(older->value, 0);
    ASSERT_TRUE(newer->ok()) << newer->error.toStdString();
    EXPECT_GT(newer->value.count, 0);

    // The worker ends while a read runs: its statements end and its awaiter resumes superseded.
    running = 0;
    std::optional<AccountingRead<qint64>> last;
    auto lastTask = endlessParts(QStringLiteral("list")).then([&](auto read) { last = read; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return running.load() == 3; }, 5000));
    local.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return last.has_value(); }, 1000));
    EXPECT_TRUE(last->superseded());
}

// The worker's connections are read-only: a write of any kind fails, on the first connection
// and on the parallel ones, while temporary objects of a connection stay allowed. After every
// read, the file is the same, byte for byte, and no journal was left beside it.
TEST_F(AccountingWorkerTest, ReadsNeverWriteTheAccountingFile)
{
    AccountingScenarios::offeredInvoiceMatrix(db);
    AccountingScenarios::customerListing(db);
    AccountingBulk::generate(db, {.invoices = 300, .customers = 20, .seed = 8, .varied = true});
    connect();
    const auto fileHash = [&] {
        QFile file(accountingPath);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    };
    const QByteArray before = fileHash();
    const QStringList besideBefore = QDir(current.path()).entryList(QDir::Files);
    worker.setParallelParts(3);

    const struct
    {
        const char *name;
        QString sql;
    } writes[] = {
        {"insert", QStringLiteral("INSERT INTO [BOOKDOCUMENT] ([Id]) VALUES (999999)")},
        {"update", QStringLiteral("UPDATE [BOOKDOCUMENT] SET [DocumentRef] = 'x'")},
        {"delete", QStringLiteral("DELETE FROM [BOOKDOCUMENTDETAIL]")},
        {"create table", QStringLiteral("CREATE TABLE main.[QVO_Scratch] ([x])")},
        {"create index", QStringLiteral("CREATE INDEX main.[QVO_Link] ON [BOOKDOCUMENT] ([Id])")},
        {"drop table", QStringLiteral("DROP TABLE [BOOKDOCUMENTDETAIL]")},
        {"user version", QStringLiteral("PRAGMA user_version = 7")},
        {"add column", QStringLiteral("ALTER TABLE [BOOKDOCUMENT] ADD COLUMN [QVO_Mark]")},
    };
    for (const auto &w : writes) {
        SCOPED_TRACE(w.name);
        const auto first = wait(worker.read<qint64>(QStringLiteral("write"), [&](auto &context) {
            context.connection()->execute(w.sql);
            return qint64(1);
        }));
        EXPECT_EQ(first.status, AccountingReadStatus::failed);
        EXPECT_TRUE(first.error.contains(QStringLiteral("readonly"))) << first.error.toStdString();
        EXPECT_EQ(first.value, 0);
        const auto parts = wait(worker.read<qint64>(QStringLiteral("write"), [&](auto &context) {
            context.parallel(3, [&](int index, const std::shared_ptr<SqliteConnection> &c) {
                if (index > 0)
                    c->execute(w.sql);
            });
            return qint64(1);
        }));
        EXPECT_EQ(parts.status, AccountingReadStatus::failed);
        EXPECT_TRUE(parts.error.contains(QStringLiteral("readonly"))) << parts.error.toStdString();
    }

    const auto temporary = wait(worker.read<qint64>(QStringLiteral("temp"), [](auto &context) {
        const auto connection = context.connection();
        connection->execute(QStringLiteral("CREATE TEMP TABLE [QVO_Ids] ([Id] INTEGER)"));
        connection->execute(
            QStringLiteral("INSERT INTO temp.[QVO_Ids] SELECT [Id] FROM [BOOKDOCUMENT]"));
        const qint64 count =
            connection->query(QStringLiteral("SELECT count(*) FROM temp.[QVO_Ids]"))
                .first()
                .valueAt(0)
                .toLongLong();
        connection->execute(QStringLiteral("DROP TABLE temp.[QVO_Ids]"));
        return count;
    }));
    ASSERT_TRUE(temporary.ok()) << temporary.error.toStdString();
    EXPECT_GT(temporary.value, 0);

    for (const int parts : {1, 3}) {
        worker.setParallelParts(parts);
        EXPECT_TRUE(wait(worker.invoices(QStringLiteral("list"))).ok());
        EXPECT_TRUE(wait(worker.invoiceFigures(QStringLiteral("figures"))).ok());
        EXPECT_TRUE(wait(worker.customers(QStringLiteral("customers"), {.showAll = true})).ok());
        EXPECT_TRUE(
            wait(worker.customerFigures(QStringLiteral("figures"), {.showAll = false})).ok());
    }
    EXPECT_EQ(fileHash(), before);
    EXPECT_EQ(QDir(current.path()).entryList(QDir::Files), besideBefore);
}

// A statement past the link's deadline and an SQLite error end with the neutral value and a
// status saying why; the next read works.
TEST_F(AccountingWorkerTest, FailuresGiveTheNeutralValue)
{
    AccountingScenarios::offeredInvoiceMatrix(db);
    connect();
    QuarvoCompta::statementDeadline = std::chrono::milliseconds(200);
    const auto late = wait(endlessRead(worker, QStringLiteral("slow")));
    EXPECT_EQ(late.status, AccountingReadStatus::deadline);
    EXPECT_EQ(late.value, 0);
    EXPECT_FALSE(late.error.isEmpty());

    const auto failed = wait(worker.read<qint64>(QStringLiteral("broken"), [](auto &context) {
        return context.connection()
            ->query(QStringLiteral("SELECT [Missing] FROM [BOOKDOCUMENT]"))
            .size();
    }));
    EXPECT_EQ(failed.status, AccountingReadStatus::failed);
    EXPECT_EQ(failed.value, 0);

    const auto next = wait(worker.invoiceFigures(QStringLiteral("figures")));
    ASSERT_TRUE(next.ok()) << next.error.toStdString();
    EXPECT_GT(next.value.count, 0);
}

// The worker reads the file the link holds now: another file once the user links it, nothing
// once no file is linked.
TEST_F(AccountingWorkerTest, TheConnectionsFollowTheLink)
{
    AccountingBulk::generate(db, {.invoices = 30, .customers = 3, .seed = 1});
    connect();
    const auto first = wait(worker.invoiceFigures(QStringLiteral("figures")));
    ASSERT_TRUE(first.ok());

    const QString otherPath = path(QStringLiteral("other.db"));
    {
        AccountingDbBuilder other(otherPath);
        AccountingBulk::generate(other, {.invoices = 80, .customers = 3, .seed = 2});
    }
    ASSERT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(otherPath)));
    QuarvoComptaAccountingDocumentDataSet expected(linkedFile());
    expected.fill();
    const auto second = wait(worker.invoiceFigures(QStringLiteral("figures")));
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.value.count, expected.length());
    EXPECT_NE(second.value.count, first.value.count);

    QuarvoCompta::connected = false;
    worker.followLink();
    const auto none = wait(worker.invoiceFigures(QStringLiteral("figures")));
    EXPECT_EQ(none.status, AccountingReadStatus::notConnected);
    EXPECT_EQ(none.value.count, 0);
}

} // namespace
