// The backup export of payment requests: 10 000 requests with 30 000 lines read from the own
// database and written as backup text, links as GUIDs. Reported apart: the reading (fill) and
// the text building (toJson) of each table.

#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequestdetail/PaymentRequestDetailDataSet.h"
#include "app/data/schema/database.h"
#include "bench/support/BenchDatabases.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int requestCount = 10000;
constexpr int linesPerRequest = 3;

// One database for every benchmark of the run.
class Fixture
{
public:
    static Fixture &instance()
    {
        static Fixture fixture;
        return fixture;
    }

    // GUID lists as the backup hands them over: one GUID per linked id.
    linkPrimaryKeyGuidList guids(const char *prefix, int count) const
    {
        QList<linkPrimaryKeyGuid> items;
        items.reserve(count);
        for (int id = 1; id <= count; ++id)
            items.append({id, QStringLiteral("%1-%2-11ef-9a3b-0242ac120002")
                                  .arg(QLatin1String(prefix))
                                  .arg(id, 8, 16, QLatin1Char('0'))});
        linkPrimaryKeyGuidList list;
        list.setItems(items);
        return list;
    }

private:
    Fixture()
    {
        _db = openOwnDatabase(_dir.filePath(QStringLiteral("quarvo_desk.db")));
        _db->executeScript(QStringLiteral(
            "BEGIN;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
            "INSERT INTO PAYMENT_REQUEST (IdKey, IdFile, IdCustomer, IdInvoice, AddDate, "
            "ModDate, Deleted, DeletedDate, RequestNumber, RequestSend, RequestSendDate, "
            "AtpIdDemandePaiement, AtpIdClient, AtpIdTiersFacturation, CustomerDateOfBirth, "
            "InvoiceNo, InvoiceDate, BeginDate, EndDate, AdvanceDate, AdvanceAmount, "
            "InvoiceAmountHT, InvoiceAmountTTC, CodeServiceType, CodeActivity, StatusCode, "
            "StatusLabel, TransfertAmount, TransfertDate, RejectCode, RejectComment, Comment) "
            "SELECT printf('%08x-aaaa-11ef-9a3b-0242ac120002', i), 1, 1 + i % 2000, i, "
            "'2024-03-05 09:07:03.045', '2024-03-06 10:11:12.345', 0, NULL, i, 1, "
            "'2024-03-07 08:00:00.000', 'DP' || i, 'CL' || (i % 2000), '', "
            "'1950-06-07 00:00:00.000', 'FA' || printf('%05d', i), '2024-02-29 00:00:00.000', "
            "'2024-02-01 00:00:00.000', '2024-02-29 00:00:00.000', '2024-02-15 00:00:00.000', "
            "0, i * 1.25, i * 1.5, '10', '', '70', 'Payée', i * 0.75, "
            "'2024-04-02 00:00:00.000', '', '', 'Mme Bérénice \"Noël\" n° ' || i FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
            "INSERT INTO PAYMENT_REQUEST_DETAIL (IdKey, IdFile, IdRequest, IdInvoiceDetail, "
            "AddDate, ModDate, Deleted, DeletedDate, BeginDate, EndDate, CodeServiceType, "
            "CodeActivity, Quantity, Unit, UnitTTC, TotalTTC, TotalHT, TotalTVA, Complement1, "
            "Complement2) "
            "SELECT printf('%08x-bbbb-11ef-9a3b-0242ac120002', i), 1, 1 + (i - 1) / 3, i, "
            "'2024-03-05 09:07:03.045', '2024-03-06 10:11:12.345', 0, NULL, "
            "'2024-02-01 00:00:00.000', '2024-02-29 00:00:00.000', '10', '', 2, 'HEURE', 30, "
            "60, 50, 10, '', '' FROM n;"
            "COMMIT;"));
    }

    QTemporaryDir _dir;
    std::shared_ptr<SqliteConnection> _db;
};

void configureRequests(PaymentRequestDataSet &requests, const Fixture &fixture)
{
    requests.idFileGuids = fixture.guids("f", 1);
    requests.idCustomerGuids = fixture.guids("c", 2000);
    requests.idInvoiceGuids = fixture.guids("i", requestCount);
}

void configureLines(PaymentRequestDetailDataSet &lines, const Fixture &fixture)
{
    lines.idFileGuids = fixture.guids("f", 1);
    lines.idRequestGuids = fixture.guids("r", requestCount);
    lines.idInvoiceDetailGuids = fixture.guids("l", requestCount * linesPerRequest);
}

// The whole export as the backup runs it: both tables read and written as text.
void BM_ExportRequestsAndLines(benchmark::State &state)
{
    Fixture &fixture = Fixture::instance();
    qint64 bytes = 0;
    for (auto _ : state) {
        int progressCalls = 0;
        PaymentRequestDataSet requests(
            {.defaultFilters = false, .onProgress = [&](int) { ++progressCalls; }});
        configureRequests(requests, fixture);
        requests.fill();
        PaymentRequestDetailDataSet lines(
            -1, {.defaultFilters = false, .onProgress = [&](int) { ++progressCalls; }});
        configureLines(lines, fixture);
        lines.fill();
        const sqlJsonExport requestText = requests.toJson();
        const sqlJsonExport lineText = lines.toJson();
        if (!requestText.complete || !lineText.complete ||
            progressCalls != requestCount * (1 + linesPerRequest))
            state.SkipWithError("incomplete export");
        bytes = requestText.text.size() + lineText.text.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["text_chars"] = double(bytes);
    state.SetItemsProcessed(state.iterations() * requestCount * (1 + linesPerRequest));
}

void BM_FillRequests(benchmark::State &state)
{
    Fixture::instance();
    for (auto _ : state) {
        PaymentRequestDataSet requests({.defaultFilters = false});
        if (requests.fill() != requestCount)
            state.SkipWithError("unexpected row count");
    }
    state.SetItemsProcessed(state.iterations() * requestCount);
}

void BM_RequestsToJson(benchmark::State &state)
{
    Fixture &fixture = Fixture::instance();
    PaymentRequestDataSet requests({.defaultFilters = false});
    configureRequests(requests, fixture);
    requests.fill();
    for (auto _ : state)
        benchmark::DoNotOptimize(requests.toJson().text.size());
    state.SetItemsProcessed(state.iterations() * requestCount);
}

void BM_LinesToJson(benchmark::State &state)
{
    Fixture &fixture = Fixture::instance();
    PaymentRequestDetailDataSet lines(-1, {.defaultFilters = false});
    configureLines(lines, fixture);
    lines.fill();
    for (auto _ : state)
        benchmark::DoNotOptimize(lines.toJson().text.size());
    state.SetItemsProcessed(state.iterations() * requestCount * linesPerRequest);
}

} // namespace

BENCHMARK(BM_ExportRequestsAndLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillRequests)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RequestsToJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesToJson)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
