// What a check of the application's own file at start-up would cost (PRAGMA quick_check, and
// the fuller integrity_check beside it) on own databases of growing size: requests with three
// lines each and their customers, the file read from the system's cache on a fresh connection,
// as a start-up opens it. Reported with the file's size, from which the cost of a first read
// from the disk follows.

#include "bench/support/BenchDatabases.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteStatement.h"
#include "common/core/sql/sqlite.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// One own database per request count for the whole run.
class OwnCheckFiles
{
public:
    static QString fileWith(int requests)
    {
        static OwnCheckFiles files;
        auto found = files._paths.find(requests);
        if (found == files._paths.end())
            found = files._paths.emplace(requests, files.make(requests)).first;
        return found->second;
    }

private:
    QString make(int requests)
    {
        const QString path = _dir.filePath(QStringLiteral("own-%1.db").arg(requests));
        const std::shared_ptr<SqliteConnection> db = openOwnDatabase(path);
        db->executeScript(
            QStringLiteral(
                "BEGIN;"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                "{customers}) "
                "INSERT INTO CUSTOMER (IdKey, IdCustomerQVO, AddDate, ModDate, Deleted, "
                "LastName, FirstName, Address, PostCode, City, BankIBAN, AtpIdClient) "
                "SELECT printf('%08x-cccc-11ef-9a3b-0242ac120002', i), i, "
                "'2024-03-05 09:07:03.045', '2024-03-06 10:11:12.345', 0, 'Noël' || i, "
                "'Bérénice', i || ' rue des Lilas', '69003', 'Lyon', "
                "'FR7630006000011234567890189', 'CL' || i FROM n;"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                "{requests}) "
                "INSERT INTO PAYMENT_REQUEST (IdKey, IdFile, IdCustomer, IdInvoice, AddDate, "
                "ModDate, Deleted, RequestNumber, RequestSend, RequestSendDate, "
                "AtpIdDemandePaiement, AtpIdClient, InvoiceNo, InvoiceDate, BeginDate, EndDate, "
                "InvoiceAmountHT, InvoiceAmountTTC, CodeServiceType, StatusCode, StatusLabel, "
                "TransfertAmount, TransfertDate, Comment) "
                "SELECT printf('%08x-aaaa-11ef-9a3b-0242ac120002', i), 1, 1 + i % {customers}, i, "
                "'2024-03-05 09:07:03.045', '2024-03-06 10:11:12.345', 0, i, 1, "
                "'2024-03-07 08:00:00.000', 'DP' || i, 'CL' || (i % {customers}), "
                "'FA' || printf('%05d', i), '2024-02-29 00:00:00.000', "
                "'2024-02-01 00:00:00.000', '2024-02-29 00:00:00.000', i * 1.25, i * 1.5, "
                "'10', '70', 'Payée', i * 0.75, '2024-04-02 00:00:00.000', "
                "'Mme Bérénice n° ' || i FROM n;"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < {lines}) "
                "INSERT INTO PAYMENT_REQUEST_DETAIL (IdKey, IdFile, IdRequest, IdInvoiceDetail, "
                "AddDate, ModDate, Deleted, BeginDate, EndDate, CodeServiceType, Quantity, "
                "Unit, UnitTTC, TotalTTC, TotalHT, TotalTVA) "
                "SELECT printf('%08x-bbbb-11ef-9a3b-0242ac120002', i), 1, 1 + (i - 1) / 3, i, "
                "'2024-03-05 09:07:03.045', '2024-03-06 10:11:12.345', 0, "
                "'2024-02-01 00:00:00.000', '2024-02-29 00:00:00.000', '10', 2, 'HEURE', 30, "
                "60, 50, 10 FROM n;"
                "COMMIT;")
                .replace(QStringLiteral("{customers}"), QString::number(std::max(requests / 5, 1)))
                .replace(QStringLiteral("{requests}"), QString::number(requests))
                .replace(QStringLiteral("{lines}"), QString::number(requests * 3)));
        sqlite::database.reset();
        return path;
    }

    QTemporaryDir _dir;
    std::map<int, QString> _paths;
};

// One check as a start-up would run it: a fresh connection, the pragma, its one "ok" row
// (no pragma: the connection alone, which the start-up opens anyway).
void runOwnCheck(benchmark::State &state, const char *pragma)
{
    const QString path = OwnCheckFiles::fileWith(int(state.range(0)));
    for (auto _ : state) {
        const std::shared_ptr<SqliteConnection> db = SqliteConnection::open(path);
        if (!pragma)
            continue;
        SqliteStatement check(*db, QString::fromLatin1(pragma));
        if (!check.step() || check.value(0).toString() != QLatin1String("ok"))
            state.SkipWithError("the file is not whole");
    }
    state.counters["file_MiB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_OwnOpenOnly(benchmark::State &state)
{
    runOwnCheck(state, nullptr);
}

void BM_OwnQuickCheck(benchmark::State &state)
{
    runOwnCheck(state, "PRAGMA quick_check");
}

void BM_OwnIntegrityCheck(benchmark::State &state)
{
    runOwnCheck(state, "PRAGMA integrity_check");
}

} // namespace

// 1 000 requests is some years of a small provider's work; 100 000 far beyond any.
BENCHMARK(BM_OwnOpenOnly)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OwnQuickCheck)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OwnIntegrityCheck)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
