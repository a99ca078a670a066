// Time from process start to the main window's first frame and to the home page, and the
// resident memory then: the real application (startup_probe) started anew at each iteration,
// on an empty data folder, and on a data folder holding 10 000 payment requests beside a
// 50 000-invoice accounting file. The iteration time is the time to the home page.

#include "app/data/schema/database.h"
#include "common/core/database/DataFolderLock.h"
#include "common/core/database/DatabaseFile.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/core/storage/pathUtils.h"
#include "tests/support/accounting/AccountingBulk.h"
#include "tests/support/accounting/AccountingDbBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

struct ProbeTimes
{
    double firstFrameMs = 0;
    double homePageMs = 0;
    double residentMb = 0;
    bool ok = false;
};

ProbeTimes runProbe(const QString &folder, const QString &accounting)
{
    QProcess probe;
    probe.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder + QStringLiteral("/xdg"));
    probe.setProcessEnvironment(environment);
    const qint64 spawned = monotonicNs();
    probe.start(QStringLiteral(STARTUP_PROBE_PATH), {accounting});
    ProbeTimes times;
    if (!probe.waitForFinished(120000) || probe.exitCode() != 0)
        return times;
    const QJsonObject report =
        QJsonDocument::fromJson(probe.readAllStandardOutput().trimmed()).object();
    times.firstFrameMs = (report.value("firstFrameNs").toDouble() - double(spawned)) / 1e6;
    times.homePageMs = (report.value("homePageNs").toDouble() - double(spawned)) / 1e6;
    times.residentMb = report.value("residentKb").toDouble() / 1024;
    times.ok = report.contains("homePageNs");
    return times;
}

// A data folder as a previous run left it, with 10 000 payment requests, and a 50 000-invoice
// accounting file; made once.
class BulkFolder
{
public:
    static BulkFolder &instance()
    {
        static BulkFolder folder;
        return folder;
    }
    QString path() const { return _dir.path(); }
    QString accounting() const { return _dir.filePath(QStringLiteral("compta/rozurorad.db")); }

private:
    BulkFolder()
    {
        const QString previous = QDir::currentPath();
        QDir::setCurrent(_dir.path());
        pathUtils::setApplicationSupportDirectory(_dir.filePath(QStringLiteral("support")));
        sqlite::databaseInitialise(DatabaseFile::fileName());
        database::checkTable();
        database::updateTable();
        sqlite::database->executeScript(QStringLiteral(
            "BEGIN;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
            "INSERT INTO PAYMENT_REQUEST (IdKey, IdFile, IdCustomer, IdInvoice, AddDate, "
            "ModDate, Deleted, RequestNumber, RequestSend, RequestSendDate, "
            "AtpIdDemandePaiement, AtpIdClient, InvoiceNo, InvoiceDate, BeginDate, EndDate, "
            "InvoiceAmountHT, InvoiceAmountTTC, CodeServiceType, StatusCode, StatusLabel) "
            "SELECT printf('%08x-aaaa-11ef-9a3b-0242ac120002', i), 1, 1 + i % 2000, i, "
            "'2024-03-05 09:07:03.045', '2024-03-06 10:11:12.345', 0, i, 1, "
            "'2024-03-07 08:00:00.000', 'DP' || i, 'CL' || (i % 2000), "
            "'FA' || printf('%05d', i), '2024-02-29 00:00:00.000', '2024-02-01 00:00:00.000', "
            "'2024-02-29 00:00:00.000', i * 1.25, i * 1.5, '10', '70', 'Payée' FROM n;"
            "COMMIT;"));
        sqlite::database.reset();
        DataFolderLock::release();
        QDir().mkpath(QFileInfo(accounting()).absolutePath());
        AccountingDbBuilder db(accounting());
        AccountingBulk::generate(db, AccountingBulkOptions{});
        pathUtils::setApplicationSupportDirectory(QString());
        QDir::setCurrent(previous);
    }

    QTemporaryDir _dir;
};

void report(benchmark::State &state, double firstFrame, double homePage, double resident, int runs)
{
    state.counters["firstFrame_ms"] = firstFrame / runs;
    state.counters["homePage_ms"] = homePage / runs;
    state.counters["resident_MB"] = resident / runs;
}

void BM_StartupEmptyDataFolder(benchmark::State &state)
{
    double firstFrame = 0, homePage = 0, resident = 0;
    int runs = 0;
    for (auto _ : state) {
        QTemporaryDir folder; // a first start each time
        const ProbeTimes times = runProbe(folder.path(), QStringLiteral("-"));
        if (!times.ok) {
            state.SkipWithError("the probe did not reach the home page");
            return;
        }
        state.SetIterationTime(times.homePageMs / 1000);
        firstFrame += times.firstFrameMs;
        homePage += times.homePageMs;
        resident += times.residentMb;
        ++runs;
    }
    report(state, firstFrame, homePage, resident, runs);
}

void BM_StartupBulkData(benchmark::State &state)
{
    BulkFolder &bulk = BulkFolder::instance();
    double firstFrame = 0, homePage = 0, resident = 0;
    int runs = 0;
    for (auto _ : state) {
        const ProbeTimes times = runProbe(bulk.path(), bulk.accounting());
        if (!times.ok) {
            state.SkipWithError("the probe did not reach the home page");
            return;
        }
        state.SetIterationTime(times.homePageMs / 1000);
        firstFrame += times.firstFrameMs;
        homePage += times.homePageMs;
        resident += times.residentMb;
        ++runs;
    }
    report(state, firstFrame, homePage, resident, runs);
}

BENCHMARK(BM_StartupEmptyDataFolder)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupBulkData)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
