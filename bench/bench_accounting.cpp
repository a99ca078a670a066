// The accounting reads on a generated accounting file of 50 000 invoices and 200 000 lines,
// in one run:
// - the floor: a raw sqlite3_step scan of BOOKDOCUMENTDETAIL, every column read in its stored
//   type (what reading the lines costs at all);
// - the offered-invoice list, SELECT and fill (rows into models), as the accounting worker
//   runs it: on one connection, and cut into ranges of documents read in parallel; on the file
//   and on a copy without the indexes on its link columns (the accounting program's own file
//   may lack them);
// - the dashboard figures (count and summed TotalTTC of the offered invoices; registered and
//   other customers), without reading the rows;
// - the data set's own fill on one connection (one statement), with 5 000 invoices
//   excluded and without the statement deadline; the statements stepped raw; the
//   accounting-file check; the single query that writes every expression out in full, once;
// - what following the file on disk costs: the look at its stamp before each act, the state
//   the key adoption remembers, the examination that links a replaced file anew.
//
// On Linux, glibc reads the time zone file again for every local date made while TZ is not
// set; the list makes about ten dates per row. Run with TZ=:/etc/localtime to leave that out.

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/accounting/link/LinkedFileState.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/accounting/link/QuarvoComptaFileCheck.h"
#include "app/data/accounting/worker/AccountingReadContext.h"
#include "app/data/accounting/worker/AccountingReads.h"
#include "app/data/accounting/worker/AccountingWorkerConnections.h"
#include "bench/support/BenchDatabases.h"
#include "common/core/sql/SqliteConnection.h"
#include "tests/support/accounting/AccountingBulk.h"
#include "tests/support/accounting/AccountingDbBuilder.h"
#include "tests/support/accounting/AccountingFileLink.h"

#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// One generated file and its copy without indexes for every benchmark of the run, and a
// connection of the benchmark's own to the file.
class Fixture
{
public:
    static Fixture &instance()
    {
        static Fixture fixture;
        return fixture;
    }

    qint64 offered() const { return _result.offered; }
    SqliteConnection &connection() const { return *_connection; }
    QString path(bool indexed) const
    {
        return _dir.filePath(indexed ? QStringLiteral("bulk.db")
                                     : QStringLiteral("bulk-without-indexes.db"));
    }
    QString select(QuarvoComptaInvoiceForm form) const
    {
        QuarvoComptaAccountingDocumentDataSet invoices;
        invoices.form = form;
        return invoices.getCommand(invoices.defaultFilters, invoices.filter, invoices.orderBy,
                                   invoices.tableOnly);
    }

private:
    Fixture()
    {
        {
            AccountingDbBuilder db(path(true));
            _result = AccountingBulk::generate(db);
            db.execute(QStringLiteral("VACUUM INTO ?"), {path(false)});
        }
        const auto copy = SqliteConnection::open(path(false), {.create = false});
        QStringList drops;
        for (const RowMap &index : copy->query(QStringLiteral(
                 "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL")))
            drops.append(QStringLiteral("DROP INDEX [%1];").arg(index.valueAt(0).toString()));
        copy->executeScript(drops.join(u' '));
        _connection = AccountingFileLink::open(path(true));
    }

    QTemporaryDir _dir;
    AccountingBulkResult _result;
    std::shared_ptr<SqliteConnection> _connection;
};

// The worker's connections to one of the files: range(0) 1 for the file, 0 for the copy
// without indexes; range(1) the connections one read may use (0: the worker's default).
class WorkerSetUp
{
public:
    explicit WorkerSetUp(const benchmark::State &state)
        : _connections(state.range(1) > 0 ? int(state.range(1))
                                          : std::clamp(QThread::idealThreadCount() / 2, 1, 4))
    {
        const QString path = Fixture::instance().path(state.range(0) == 1);
        _connections.follow({.path = path,
                             .connected = true,
                             .linkId = QuarvoCompta::newLinkId(),
                             .deadline = QuarvoCompta::statementDeadline});
    }

    // One read as the worker runs it: one read transaction around it.
    template <class Read> auto run(Read read)
    {
        AccountingReadContext context(_connections);
        const auto first = context.connection();
        first->execute(QStringLiteral("BEGIN"));
        auto value = read(context);
        first->execute(QStringLiteral("COMMIT"));
        return value;
    }
    int parts() { return _connections.parts(); }

private:
    AccountingWorkerConnections _connections;
};

void setLabel(benchmark::State &state, WorkerSetUp &worker)
{
    state.SetLabel((state.range(0) == 1 ? QStringLiteral("indexed, %1 part(s)")
                                        : QStringLiteral("without indexes, %1 part(s)"))
                       .arg(worker.parts())
                       .toStdString());
}

// The floor: every line read once, raw.
void BM_LinesScanFloor(benchmark::State &state)
{
    sqlite3 *db = Fixture::instance().connection().handle();
    qint64 rows = 0;
    for (auto _ : state) {
        double sum = 0;
        rows = stepEveryColumn(db, "SELECT * FROM [BOOKDOCUMENTDETAIL]", sum);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["rows"] = double(rows);
}

// The offered-invoice list as the worker reads it: SELECT and fill.
void BM_OfferedInvoiceListRead(benchmark::State &state)
{
    Fixture &fixture = Fixture::instance();
    WorkerSetUp worker(state);
    setLabel(state, worker);
    for (auto _ : state) {
        const RowList<QuarvoComptaAccountingDocumentModel> rows = worker.run(
            [](AccountingReadContext &context) { return AccountingReads::invoices(context, {}); });
        if (rows.size() != fixture.offered())
            state.SkipWithError("unexpected row count");
        benchmark::DoNotOptimize(rows.size());
    }
    state.counters["rows"] = double(fixture.offered());
}

// The dashboard figures: the offered invoices' count and summed TotalTTC, then the registered
// and other customers.
void BM_DashboardFiguresRead(benchmark::State &state)
{
    Fixture &fixture = Fixture::instance();
    WorkerSetUp worker(state);
    setLabel(state, worker);
    for (auto _ : state) {
        const auto [invoices, customers] = worker.run([](AccountingReadContext &context) {
            return std::pair{AccountingReads::invoiceFigures(context, {}),
                             AccountingReads::customerFigures(context, {.showAll = false})};
        });
        if (invoices.count != fixture.offered())
            state.SkipWithError("unexpected count");
        benchmark::DoNotOptimize(invoices.totalTTC);
        benchmark::DoNotOptimize(customers.registered);
    }
}

// The data set's own fill on one connection (one statement).
// Argument 0: invoices excluded (the first ones by Id); argument 1: statement deadline on (1)
// or off (0); argument 2: the form of the select (1 levels, as the list was read before the
// set-based form; 2 set-based).
void BM_OfferedInvoiceListFill(benchmark::State &state)
{
    Fixture &fixture = Fixture::instance();
    QList<qint64> excluded;
    for (qint64 id = 1; id <= state.range(0); ++id)
        excluded.append(id);
    // A connection for this benchmark, its deadline set as the argument says.
    const std::shared_ptr<SqliteConnection> connection =
        AccountingFileLink::open(fixture.path(true));
    if (state.range(1) == 0)
        connection->setStatementDeadline(std::chrono::milliseconds(0));
    qint64 rows = 0;
    for (auto _ : state) {
        QuarvoComptaAccountingDocumentDataSet invoices(connection);
        invoices.form = QuarvoComptaInvoiceForm(state.range(2));
        invoices.excludeInvoiceIdList = excluded;
        rows = invoices.fill();
        benchmark::DoNotOptimize(invoices.sumTotalTTC());
    }
    if (excluded.isEmpty() && rows != fixture.offered())
        state.SkipWithError("unexpected row count");
    state.counters["rows"] = double(rows);
}

// The accounting-file check that linking and every dashboard check run (schema reads and the
// preparation of every statement of the families).
void BM_AccountingFileCheck(benchmark::State &state)
{
    SqliteConnection &connection = Fixture::instance().connection();
    for (auto _ : state)
        benchmark::DoNotOptimize(QuarvoComptaFileCheck::problem(connection));
}

// What following the file on disk costs: the look at the linked path before each send,
// registration and accounting write and at each tick of the link keeper (its identity, size
// and time: one stat); the state the key adoption remembers (the same for the file and its
// log, the header's counter); and the examination that links a replaced file anew (opened,
// checked as at start-up, closed), before the worker reopens its connections.
void BM_LinkedFileStamp(benchmark::State &state)
{
    const QString path = Fixture::instance().path(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(LinkedFileState::stampOf(path));
}

void BM_LinkedFileState(benchmark::State &state)
{
    const QString path = Fixture::instance().path(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(LinkedFileState::of(path).durableText());
}

void BM_LinkedFileExamination(benchmark::State &state)
{
    const QString path = Fixture::instance().path(true);
    const SqliteOpenOptions options = QuarvoCompta::fileOptions();
    const QStringList statements = QuarvoComptaFileCheck::statements();
    for (auto _ : state) {
        const QuarvoCompta::Examination found = QuarvoCompta::examine(path, options, statements);
        if (!found.accepted())
            state.SkipWithError("the file was refused");
    }
}

// The list's SELECT with sqlite3_step, every column read in its stored type; the argument is
// the form (0 single query, 1 levels, 2 set-based).
void BM_OfferedInvoiceSelectRaw(benchmark::State &state)
{
    Fixture &fixture = Fixture::instance();
    const QByteArray sql = fixture.select(QuarvoComptaInvoiceForm(state.range(0))).toUtf8();
    sqlite3 *db = fixture.connection().handle();
    for (auto _ : state) {
        double sum = 0;
        const qint64 rows = stepEveryColumn(db, sql, sum);
        if (rows != fixture.offered())
            state.SkipWithError("unexpected row count");
        benchmark::DoNotOptimize(sum);
    }
    state.counters["rows"] = double(fixture.offered());
}

} // namespace

BENCHMARK(BM_LinesScanFloor)->Unit(benchmark::kMillisecond)->MinTime(2);
// {file: 1 indexed, 0 without indexes; connections: 1, 0 the worker's default}
static void readerArgs(benchmark::internal::Benchmark *bench)
{
    bench->Args({1, 0})->Args({0, 0})->Args({1, 1})->Args({0, 1});
}
BENCHMARK(BM_OfferedInvoiceListRead)->Apply(readerArgs)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_DashboardFiguresRead)->Apply(readerArgs)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_OfferedInvoiceListFill)
    ->Args({0, 1, 2})
    ->Args({5000, 1, 2})
    ->Args({0, 0, 2})
    ->Args({0, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK(BM_OfferedInvoiceSelectRaw)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_AccountingFileCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkedFileStamp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinkedFileState)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinkedFileExamination)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OfferedInvoiceSelectRaw)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
