// One refresh of the dashboard (every figure and chart input: the offered invoices, the
// payment request figures and series, the accounting customers and the status pie) over
// 10 000 payment requests of two years and the generated accounting file of 50 000 invoices
// and 2 000 customers, beside its parts: the offered-invoice query alone (the invoice data
// set's fill), the request steps alone and the customer step alone.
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
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "tests/support/accounting/AccountingBulk.h"
#include "tests/support/accounting/AccountingFileLink.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int requestCount = 10000;

// One own database and one accounting file for every benchmark of the run.
class Fixture
{
public:
    static Fixture &instance()
    {
        static Fixture fixture;
        return fixture;
    }

    qint64 offered() const { return _accounting.offered; }

private:
    Fixture()
    {
        _own = openOwnDatabase(_dir.filePath(QStringLiteral("quarvo_desk.db")));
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
                .arg(requestCount));

        const QString path = _dir.filePath(QStringLiteral("bulk.db"));
        _accounting = openGeneratedAccountingFile(path);
        QuarvoCompta::dbPath = path;
    }

    QTemporaryDir _dir;
    std::shared_ptr<SqliteConnection> _own;
    AccountingBulkResult _accounting;
};

void BM_DashboardRefresh(benchmark::State &state)
{
    Fixture::instance();
    DashboardDatas datas;
    datas.today = [] { return QDate(2024, 6, 1); };
    for (auto _ : state) {
        const bool done = QCoro::waitFor(datas.updateDatas());
        if (!done)
            state.SkipWithError("the refresh failed");
    }
    state.counters["requests"] = requestCount;
    state.counters["invoices"] = datas.figures().invoiceCount;
}
BENCHMARK(BM_DashboardRefresh)->Unit(benchmark::kMillisecond)->MinTime(2);

// The first step alone: the offered-invoice query through the invoice data set.
void BM_OfferedInvoices(benchmark::State &state)
{
    const Fixture &fixture = Fixture::instance();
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
    Fixture::instance();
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
    Fixture::instance();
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
