// One refresh of the dashboard (every figure and chart input: the offered invoices, the
// payment request figures and series, the accounting customers and the status pie) over
// 10 000 payment requests of two years (argument 1) or ten times as many (argument 10), in the
// application's own file kept with its write-ahead log as the application keeps it, and the
// generated accounting file of 50 000 invoices and 2 000 customers, beside its parts: the
// offered-invoice query alone (the invoice data set's fill), the request steps alone and the
// customer step alone. BM_WritesDuringRefresh writes ten requests' statuses a transaction, at
// every turn of the event loop, while one refresh reads: "longest_write_ms" is the longest
// transaction (what a save waits for), "writes" their number, "refresh_ms" the refresh and
// "applied" 1 when the refresh could show what it read (one moment).
//
// On Linux, glibc reads the time zone file again for every local date made while TZ is not
// set; the lists make several dates per row. Run with TZ=:/etc/localtime to leave that out.

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/schema/database.h"
#include "app/screens/dashboard/DashboardDatas.h"
#include "bench/support/BenchDatabases.h"
#include "common/core/database/OwnDatabaseJournal.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteTransaction.h"
#include "common/core/sql/sqlite.h"
#include "tests/support/accounting/AccountingBulk.h"
#include "tests/support/accounting/AccountingFileLink.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

constexpr int requestCount = 10000;

// The accounting file every scale reads, made once and linked.
const AccountingBulkResult &accountingFile()
{
    static QTemporaryDir dir;
    static const AccountingBulkResult made = [] {
        const QString path = dir.filePath(QStringLiteral("bulk.db"));
        AccountingBulkResult result = openGeneratedAccountingFile(path);
        QuarvoCompta::dbPath = path;
        return result;
    }();
    return made;
}

// One own database per scale for every benchmark of the run; of() makes it the application's.
class Fixture
{
public:
    static Fixture &of(int scale = 1)
    {
        static std::map<int, std::unique_ptr<Fixture>> made;
        std::unique_ptr<Fixture> &fixture = made[scale];
        if (!fixture)
            fixture.reset(new Fixture(scale));
        sqlite::database = fixture->_own;
        return *fixture;
    }

    qint64 offered() const { return accountingFile().offered; }
    int requests() const { return _requests; }

private:
    explicit Fixture(int scale)
        : _requests(requestCount * scale)
    {
        accountingFile();
        _own = openOwnDatabase(_dir.filePath(QStringLiteral("quarvo_desk.db")));
        OwnDatabaseJournal::useWriteAheadLog(*_own);
        // Requests of 2023 and 2024 in every status group: prepared (no URSSAF id), sent
        // (10, 20, 30), paid (70, 120), cancelled (110) and rejected (40).
        _own->executeScript(
            QStringLiteral(
                "BEGIN;"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "INSERT INTO PAYMENT_REQUEST (IdKey, IdFile, IdCustomer, IdInvoice, AddDate, "
                "ModDate, Deleted, DeletedDate, RequestNumber, RequestSend, RequestSendDate, "
                "AtpIdDemandePaiement, AtpIdClient, AtpIdTiersFacturation, CustomerDateOfBirth, "
                "InvoiceNo, InvoiceDate, BeginDate, EndDate, AdvanceDate, AdvanceAmount, "
                "InvoiceAmountHT, InvoiceAmountTTC, CodeServiceType, CodeActivity, StatusCode, "
                "StatusLabel, TransfertAmount, TransfertDate, RejectCode, RejectComment, Comment) "
                "SELECT printf('%08x-aaaa-11ef-9a3b-0242ac120002', i), 1, 1 + i % 2000, i, "
                "'2024-03-05 09:07:03.045', '2024-03-06 10:11:12.345', 0, NULL, i, i % 8 <> 0, "
                "printf('%d-%02d-%02d 08:00:00.000', 2023 + i % 2, 1 + i % 12, 1 + i % 28), "
                "CASE WHEN i % 8 = 0 THEN '' ELSE 'DP' || i END, 'CL' || (i % 2000), '', "
                "'1950-06-07 00:00:00.000', 'FA' || printf('%05d', i), '2024-02-29 00:00:00.000', "
                "'2024-02-01 00:00:00.000', '2024-02-29 00:00:00.000', '2024-02-15 00:00:00.000', "
                "0, i * 1.25, i * 1.5, '10', '', "
                "CASE i % 8 WHEN 0 THEN '' WHEN 1 THEN '10' WHEN 2 THEN '20' WHEN 3 THEN '30' "
                "WHEN 4 THEN '70' WHEN 5 THEN '120' WHEN 6 THEN '110' ELSE '40' END, "
                "'Libellé', i * 0.75, "
                "printf('%d-%02d-%02d 00:00:00.000', 2023 + i % 2, 1 + (i + 1) % 12, 1 + i % 28), "
                "'', '', '' FROM n;"
                "COMMIT;")
                .arg(_requests));
    }

    int _requests;
    QTemporaryDir _dir;
    std::shared_ptr<SqliteConnection> _own;
};

void BM_DashboardRefresh(benchmark::State &state)
{
    const Fixture &fixture = Fixture::of(int(state.range(0)));
    DashboardDatas datas;
    datas.today = [] { return QDate(2024, 6, 1); };
    datas.panelGroups = {RequestStatus::prepare, RequestStatus::sent, RequestStatus::paid};
    for (auto _ : state) {
        const bool done = QCoro::waitFor(datas.updateDatas());
        if (!done)
            state.SkipWithError("the refresh failed");
    }
    state.counters["requests"] = fixture.requests();
    state.counters["invoices"] = datas.figures().invoiceCount;
}
BENCHMARK(BM_DashboardRefresh)->ArgName("scale")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// One refresh while the interface thread writes ten requests' statuses a transaction at every
// turn of its event loop, as a synchronisation stores its answers.
void BM_WritesDuringRefresh(benchmark::State &state)
{
    const Fixture &fixture = Fixture::of(int(state.range(0)));
    DashboardDatas datas;
    datas.today = [] { return QDate(2024, 6, 1); };
    datas.panelGroups = {RequestStatus::prepare, RequestStatus::sent, RequestStatus::paid};
    SqliteConnection &own = sqlite::connection();
    double longestWrite = 0;
    double refreshMs = 0;
    int writes = 0;
    int applied = 0;
    qint64 first = 1;
    for (auto _ : state) {
        QTimer writer;
        QObject::connect(&writer, &QTimer::timeout, [&] {
            QElapsedTimer clock;
            clock.start();
            SqliteTransaction write(own);
            for (int at = 0; at < 10; ++at) {
                own.execute(QStringLiteral("UPDATE [PAYMENT_REQUEST] SET [StatusLabel] = ? "
                                           "WHERE [Id] = ?"),
                            {QStringLiteral("Relu %1").arg(writes), first + at});
            }
            write.commit();
            first = first + 20 > fixture.requests() ? 1 : first + 10;
            longestWrite = std::max(longestWrite, double(clock.nsecsElapsed()) / 1e6);
            ++writes;
        });
        writer.start(0);
        QElapsedTimer clock;
        clock.start();
        if (!QCoro::waitFor(datas.updateDatas()))
            state.SkipWithError("the refresh failed");
        refreshMs += double(clock.nsecsElapsed()) / 1e6;
        writer.stop();
        applied += datas.readOverWrites() ? 0 : 1;
    }
    const double runs = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["requests"] = fixture.requests();
    state.counters["longest_write_ms"] = longestWrite;
    state.counters["writes"] = writes / runs;
    state.counters["refresh_ms"] = refreshMs / runs;
    state.counters["applied"] = applied / runs;
}
BENCHMARK(BM_WritesDuringRefresh)
    ->ArgName("scale")
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The first step alone: the offered-invoice query through the invoice data set.
void BM_OfferedInvoices(benchmark::State &state)
{
    const Fixture &fixture = Fixture::of();
    const std::shared_ptr<SqliteConnection> file = AccountingFileLink::openLinked();
    for (auto _ : state) {
        QuarvoComptaAccountingDocumentDataSet invoices(file);
        invoices.fill();
        benchmark::DoNotOptimize(invoices.sumTotalTTC());
        if (invoices.length() != fixture.offered())
            state.SkipWithError("unexpected number of offered invoices");
    }
    state.counters["invoices"] = double(fixture.offered());
}
BENCHMARK(BM_OfferedInvoices)->Unit(benchmark::kMillisecond)->MinTime(2);

// The request steps alone: fill, the three groups, the series and the status pie.
void BM_RequestFiguresAndSeries(benchmark::State &state)
{
    Fixture::of();
    PaymentRequestDataSet requests;
    DashboardChartData charts;
    for (auto _ : state) {
        requests.fill();
        for (RequestStatus status :
             {RequestStatus::prepare, RequestStatus::sent, RequestStatus::paid}) {
            requests.requestStatus = status;
            requests.filterExec();
            benchmark::DoNotOptimize(requests.sumTotalTTC());
        }
        requests.requestStatus = RequestStatus::all;
        requests.filterExec();
        DashboardSeries::buildTurnover(charts.turnover, requests, 2024);
        DashboardSeries::buildRequestEvolution(charts.validated, charts.paid, requests, 2024);
        DashboardSeries::buildStatusPie(charts.statusPie, requests);
    }
    state.counters["requests"] = requestCount;
}
BENCHMARK(BM_RequestFiguresAndSeries)->Unit(benchmark::kMillisecond)->MinTime(2);

// The customer step alone: the accounting customers and their registration counts.
void BM_CustomerPie(benchmark::State &state)
{
    Fixture::of();
    const std::shared_ptr<SqliteConnection> file = AccountingFileLink::openLinked();
    DashboardChartData charts;
    for (auto _ : state) {
        QuarvoComptaCustomerDataSet customers(file);
        customers.fill();
        DashboardSeries::buildCustomerPie(charts, customers);
    }
    state.counters["customers"] = charts.registeredCount + charts.nonRegisteredCount;
}
BENCHMARK(BM_CustomerPie)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
