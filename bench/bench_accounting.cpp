// The offered-invoice list (the invoice data set with its default conditions) on a generated
// accounting file of 50 000 invoices and 200 000 lines, beside the same SELECT stepped through
// the raw SQLite API. The gap between the two is the cost of the record framework; the raw
// figure is the cost of the SELECT itself. The single query that writes every expression out
// in full (sumsOnce false: the same rows and values) is timed once, for comparison. The list
// is also timed with the first 5 000 invoices excluded (one bound JSON array), and without the
// statement deadline (whose progress handler the link's connection runs).
//
// On Linux, glibc reads the time zone file again for every local date made while TZ is not
// set; the list makes about ten dates per row. Run with TZ=:/etc/localtime to leave that out.

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/accounting/link/QuarvoComptaFileCheck.h"
#include "common/core/sql/SqliteConnection.h"
#include "tests/support/accounting/AccountingBulk.h"
#include "tests/support/accounting/AccountingDbBuilder.h"

#include <QList>
#include <QTemporaryDir>

#include <chrono>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// One generated file for every benchmark of the run, open through the accounting link.
class Fixture
{
public:
    static Fixture &instance()
    {
        static Fixture fixture;
        return fixture;
    }

    qint64 offered() const { return _result.offered; }
    QString select(bool sumsOnce) const
    {
        QuarvoComptaAccountingDocumentDataSet invoices;
        invoices.sumsOnce = sumsOnce;
        return invoices.getCommand(invoices.defaultFilters, invoices.filter, invoices.orderBy,
                                   invoices.tableOnly);
    }

private:
    Fixture()
    {
        const QString path = _dir.filePath(QStringLiteral("bulk.db"));
        {
            AccountingDbBuilder db(path);
            _result = AccountingBulk::generate(db);
        }
        QuarvoCompta::database = QuarvoCompta::openFile(path);
        QuarvoCompta::connected = true;
    }

    QTemporaryDir _dir;
    AccountingBulkResult _result;
};

void BM_OfferedInvoiceList(benchmark::State &state)
{
    Fixture &fixture = Fixture::instance();
    for (auto _ : state) {
        QuarvoComptaAccountingDocumentDataSet invoices;
        const int rows = invoices.fill();
        if (rows != fixture.offered())
            state.SkipWithError("unexpected row count");
        benchmark::DoNotOptimize(invoices.sumTotalTTC());
    }
    state.counters["rows"] = double(fixture.offered());
}

// Argument 0: invoices excluded (the first ones by Id); argument 1: statement deadline on (1) or
// off (0).
void BM_OfferedInvoiceListVariants(benchmark::State &state)
{
    Fixture &fixture = Fixture::instance();
    QList<qint64> excluded;
    for (qint64 id = 1; id <= state.range(0); ++id)
        excluded.append(id);
    const std::chrono::milliseconds deadline = QuarvoCompta::database->statementDeadline();
    if (state.range(1) == 0)
        QuarvoCompta::database->setStatementDeadline(std::chrono::milliseconds(0));
    qint64 rows = 0;
    for (auto _ : state) {
        QuarvoComptaAccountingDocumentDataSet invoices;
        invoices.excludeInvoiceIdList = excluded;
        rows = invoices.fill();
        benchmark::DoNotOptimize(invoices.sumTotalTTC());
    }
    QuarvoCompta::database->setStatementDeadline(deadline);
    if (excluded.isEmpty() && rows != fixture.offered())
        state.SkipWithError("unexpected row count");
    state.counters["rows"] = double(rows);
}

// The accounting-file check that linking and every dashboard check run (schema reads and the
// preparation of every statement of the families).
void BM_AccountingFileCheck(benchmark::State &state)
{
    Fixture::instance();
    for (auto _ : state)
        benchmark::DoNotOptimize(QuarvoComptaFileCheck::problem(*QuarvoCompta::database));
}

// The same SELECT with sqlite3_step, every column read in its stored type; argument 1: in
// levels (the list's own), 0: the single query.
void BM_OfferedInvoiceSelectRaw(benchmark::State &state)
{
    Fixture &fixture = Fixture::instance();
    const QByteArray sql = fixture.select(state.range(0) == 1).toUtf8();
    sqlite3 *db = QuarvoCompta::database->handle();
    for (auto _ : state) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
        const int columns = sqlite3_column_count(statement);
        double sum = 0;
        qint64 rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < columns; ++column) {
                switch (sqlite3_column_type(statement, column)) {
                case SQLITE_INTEGER:
                    sum += double(sqlite3_column_int64(statement, column));
                    break;
                case SQLITE_FLOAT:
                    sum += sqlite3_column_double(statement, column);
                    break;
                case SQLITE_TEXT:
                    benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
                    sum += sqlite3_column_bytes(statement, column);
                    break;
                default:
                    break;
                }
            }
            ++rows;
        }
        sqlite3_finalize(statement);
        if (rows != fixture.offered())
            state.SkipWithError("unexpected row count");
        benchmark::DoNotOptimize(sum);
    }
    state.counters["rows"] = double(fixture.offered());
}

} // namespace

BENCHMARK(BM_OfferedInvoiceSelectRaw)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_OfferedInvoiceList)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_OfferedInvoiceListVariants)
    ->Args({5000, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK(BM_AccountingFileCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OfferedInvoiceSelectRaw)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
