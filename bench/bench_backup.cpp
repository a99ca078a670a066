// The whole backup and restore of the application's data: 5 000 customers, 10 000 payment
// requests and 30 000 request lines in the own database, linked to an accounting file of
// 5 000 customers, 10 000 invoices and 30 000 invoice lines. The backup runs as the menu runs
// it (relinking, loading, building the text in slices with the event loop turning between
// them, every written row reported, the atomic write); beside it, writing the same bytes in
// one write. The restore reads the file back into an own database without customers. The
// longest time the event loop waited during each operation is reported as "longest_stall_ms".
//
// Run with TZ=:/etc/localtime on Linux (as the host does), or glibc reads the time zone file
// for every local date.

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/backup/BackupControler.h"
#include "app/data/schema/database.h"
#include "common/core/backup/BackupFile.h"
#include "common/core/database/StoreSchema.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/core/storage/fileUtils.h"
#include "tests/support/accounting/AccountingBulk.h"
#include "tests/support/accounting/AccountingDbBuilder.h"
#include "tests/support/fakes/FakeFileDialogService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoroTask>
#include <benchmark/benchmark.h>

namespace {

constexpr int customerCount = 5000;
constexpr int requestCount = 10000;
constexpr int lineCount = 30000;

class Fixture
{
public:
    static Fixture &instance()
    {
        static Fixture fixture;
        return fixture;
    }

    QString backupPath() const { return _dir.filePath(QStringLiteral("backup.json")); }

private:
    Fixture()
    {
        const QString accountingPath = _dir.filePath(QStringLiteral("rozurorad.db"));
        {
            AccountingDbBuilder accounting(accountingPath);
            AccountingBulk::generate(accounting, {.invoices = requestCount,
                                                  .linesPerInvoice = lineCount / requestCount,
                                                  .customers = customerCount});
        }
        QuarvoCompta::database = QuarvoCompta::openFile(accountingPath);
        QuarvoCompta::connected = true;

        sqlite::database = SqliteConnection::open(_dir.filePath(QStringLiteral("quarvo_desk.db")));
        StoreSchema::createMissingTables(*sqlite::database);
        database::checkTable();
        database::updateTable();
        sqlite::database->executeScript(QStringLiteral(
            "BEGIN;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
            "INSERT INTO CUSTOMER (IdKey, IdFile, IdCustomerQVO, AddDate, ModDate, Deleted, "
            "DeletedDate, Civility, CivilityCode, LastName, UseName, FirstName, DateOfBirth, "
            "CountryCodeOfBirth, CountryOfBirth, DepartmentCodeOfBirth, DepartmentOfBirth, "
            "CityPostCodeOfBirth, CityCodeOfBirth, CityOfBirth, Phone, Email, AddressNo, "
            "AddressRepeatIndex, AddressRepeatIndexCode, AddressType, AddressTypeCode, Address, "
            "AddressComplement, AddressName, Country, CityCode, City, PostCode, CountryCode, "
            "BankHolder, BankBIC, BankIBAN, AtpIdClient, AtpRegistrationDate, Comment) "
            "SELECT printf('%08x-cccc-11ef-9a3b-0242ac120002', i), 1, i, "
            "'2024-03-05 09:07:03.045', '2024-03-06 10:11:12.345', 0, NULL, 'Madame', 2, "
            "'Lefèvre ' || i, '', 'Zoé', '1980-01-02 00:00:00.000', '99100', 'FRANCE', '69', "
            "'Rhône', '69001', '69381', 'Lyon', '0612345678', 'zoe@example.fr', '12', '', '', "
            "'RUE', 'R', 'des Lilas', '', '', 'FRANCE', '75111', 'Paris', '75011', '99100', "
            "'Zoé Lefèvre', 'BNPAFRPPXXX', 'FR7630006000011234567890189', "
            "printf('%08x-0000-4000-8000-000000000001', i), '2024-03-05 09:07:03.045', '' "
            "FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
            "INSERT INTO PAYMENT_REQUEST (IdKey, IdFile, IdCustomer, IdInvoice, AddDate, "
            "ModDate, Deleted, DeletedDate, RequestNumber, RequestSend, RequestSendDate, "
            "AtpIdDemandePaiement, AtpIdClient, AtpIdTiersFacturation, CustomerDateOfBirth, "
            "InvoiceNo, InvoiceDate, BeginDate, EndDate, AdvanceDate, AdvanceAmount, "
            "InvoiceAmountHT, InvoiceAmountTTC, CodeServiceType, CodeActivity, StatusCode, "
            "StatusLabel, TransfertAmount, TransfertDate, RejectCode, RejectComment, Comment) "
            "SELECT printf('%08x-aaaa-11ef-9a3b-0242ac120002', i), 1, 1 + i % 5000, i, "
            "'2024-03-05 09:07:03.045', '2024-03-06 10:11:12.345', 0, NULL, i, 1, "
            "'2024-03-07 08:00:00.000', 'DP' || i, 'CL' || (i % 5000), '', "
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
};

// The longest wait of the event loop while it runs: a zero timer notes the gaps between its
// turns.
class StallWatch
{
public:
    StallWatch()
    {
        _timer.setInterval(0);
        QObject::connect(&_timer, &QTimer::timeout,
                         [this] { _longest = std::max(_longest, _clock.restart()); });
        _clock.start();
        _timer.start();
    }
    qint64 longestMs() const { return std::max(_longest, _clock.elapsed()); }

private:
    QTimer _timer;
    QElapsedTimer _clock;
    qint64 _longest = 0;
};

std::shared_ptr<BackupControler> makeControler(FileDialogService *dialogs)
{
    auto controler = std::make_shared<BackupControler>();
    controler->fileDialogs = dialogs;
    controler->appTitle = QStringLiteral("Quarvo Urssaf - Avance Immédiate");
    controler->appAlias = QStringLiteral("quarvo_desk");
    controler->appVersion = 1.22;
    return controler;
}

void BM_Backup(benchmark::State &state)
{
    Fixture &fixture = Fixture::instance();
    qint64 bytes = 0;
    qint64 stall = 0;
    int reports = 0;
    for (auto _ : state) {
        FakeFileDialogService dialogs;
        dialogs.choices = {fixture.backupPath()};
        const auto controler = makeControler(&dialogs);
        reports = 0;
        controler->progressCallback = [&reports](int, int) { ++reports; };
        StallWatch watch;
        if (!QCoro::waitFor(controler->backup(QStringLiteral("backup.json"), {})))
            state.SkipWithError("backup failed");
        stall = std::max(stall, watch.longestMs());
        bytes = controler->jsonText.toUtf8().size();
    }
    state.counters["file_bytes"] = double(bytes);
    state.counters["rows_reported"] = reports;
    state.counters["longest_stall_ms"] = double(stall);
}

// The two halves of the backup: loading (relinking included) and building the text.
void BM_BackupLoading(benchmark::State &state)
{
    Fixture::instance();
    for (auto _ : state) {
        const auto controler = makeControler(nullptr);
        QCoro::waitFor(controler->loadDatas());
        benchmark::DoNotOptimize(controler->lenght());
    }
}

void BM_BackupText(benchmark::State &state)
{
    Fixture::instance();
    const auto controler = makeControler(nullptr);
    QCoro::waitFor(controler->loadDatas());
    for (auto _ : state) {
        if (!QCoro::waitFor(controler->toJson(false)))
            state.SkipWithError("build failed");
    }
    state.counters["text_chars"] = double(controler->jsonText.size());
}

void BM_WriteSameBytesInOneWrite(benchmark::State &state)
{
    Fixture &fixture = Fixture::instance();
    const QString text = fileUtils::readText(fixture.backupPath()).value_or(QString());
    if (text.isEmpty()) {
        state.SkipWithError("run BM_Backup first");
        return;
    }
    const QString path = fixture.backupPath() + QStringLiteral(".copy");
    for (auto _ : state) {
        if (!fileUtils::writeText(path, text))
            state.SkipWithError("write failed");
    }
    state.counters["file_bytes"] = double(text.toUtf8().size());
}

void BM_Restore(benchmark::State &state)
{
    Fixture &fixture = Fixture::instance();
    qint64 stall = 0;
    qint64 checkMs = 0;
    qint64 restoreMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sqlite::connection().execute(QStringLiteral("DELETE FROM CUSTOMER"));
        state.ResumeTiming();
        StallWatch watch;
        QElapsedTimer clock;
        clock.start();
        const QString text = QCoro::waitFor(
            BackupFile::loadAndCheck(fixture.backupPath(), {}, QStringLiteral("quarvo_desk")));
        checkMs += clock.restart();
        const auto controler = makeControler(nullptr);
        if (text.isEmpty() || !QCoro::waitFor(controler->restore(false, text)))
            state.SkipWithError("restore failed");
        restoreMs += clock.elapsed();
        stall = std::max(stall, watch.longestMs());
        if (sqlite::getRowsCountAsync(QStringLiteral("CUSTOMER")) != customerCount)
            state.SkipWithError("customers missing");
    }
    state.counters["longest_stall_ms"] = double(stall);
    state.counters["file_check_ms"] = double(checkMs) / double(state.iterations());
    state.counters["restore_ms"] = double(restoreMs) / double(state.iterations());
}

} // namespace

BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BackupLoading)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BackupText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteSameBytesInOneWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
