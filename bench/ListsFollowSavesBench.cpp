// The accounting program at work beside the whole window, at scale 1 or 10 (the start-up
// benchmarks' files: 20 000 requests kept without their invoice's GUID, the provider's own
// file), once the application has settled:
// - BM_AccountingSaves: another connection saves the accounting file every 10 s for "seconds",
//   writing a row into a table the application never reads ("table:0"), changing an invoice's
//   line ("table:1"), or writing that row into a new file renamed over the linked one, as a
//   program that saves through a new file does ("table:2"), the file in its rollback journal
//   ("wal:0") or in write-ahead logging ("wal:1"). "rss_settled_MB" (the resident memory before the
//   first save), "rss_end_MB", "rss_max_MB" and their ratio "rss_to_settled"; "cpu_s" (the
//   process's processor time over the saves) and "cpu_per_save_ms"; what the saves made the
//   application do: "relinks" (files taken as the link anew), "refreshes" (refreshes of the home
//   page ended, whole or of the accounting figures alone), "adoptions" (passes of the key
//   adoption). The quantity "seconds" is 300 unless QUARVO_BENCH_SAVES_SECONDS says otherwise.
// - BM_OwnMarksBatch: five invoice marks written one after the other as the application writes
//   them (AccountingWorker::write), then 5 s of the keeper's ticks: the same three counts,
//   "total_ms" (the five writes) and "longest_wait_ms".
//
// Run with TZ=:/etc/localtime on Linux (as the host does).

#include "bench/ListsFollowSavesBench.h"

#include "app/data/accounting/link/AccountingLinkKeeper.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/accounting/worker/AccountingWorker.h"
#include "app/screens/dashboard/DashboardRefresher.h"
#include "app/screens/dashboard/MainView.h"
#include "bench/ListsFollowStartedWindow.h"
#include "bench/support/BenchMemory.h"
#include "bench/support/BenchStallWatch.h"
#include "common/core/sql/SqliteConnection.h"
#include "tests/support/accounting/AccountingFileTroubles.h"
#include "tests/support/app/LinkWorkCount.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <QCoroTask>
#include <QCoroTimer>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

namespace {

// The processor time of the whole process (every thread), in seconds.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &time) {
        return double(time.tv_sec) + double(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double residentMb()
{
    return double(BenchMemory::statusKb("VmRSS")) / 1024;
}

// A copy of the scale's accounting file as the accounting program keeps it: with a table of
// its own that the application never reads, in the journal mode asked for.
QString accountingProgramsFile(const QTemporaryDir &folder, int scale, bool writeAheadLog)
{
    const QString path = folder.filePath(QStringLiteral("compta.db"));
    QFile::copy(startUpAccountingFile(scale), path);
    const std::shared_ptr<SqliteConnection> file = SqliteConnection::open(path);
    file->execute(QStringLiteral("CREATE TABLE [NOTEPAD] ([Id] INTEGER PRIMARY KEY AUTOINCREMENT, "
                                 "[Text] TEXT, [Mod_Date] DATETIME)"));
    if (writeAheadLog)
        file->query(QStringLiteral("PRAGMA journal_mode = WAL"));
    return path;
}

// What the application did while it was watched: files linked anew, passes of the key adoption
// and refreshes of the home page ended.
class Watched
{
public:
    explicit Watched(MainView &dashboard)
        : _dashboard(dashboard)
        , _refreshesBefore(refreshesOf(dashboard))
    {
    }
    void report(benchmark::State &state) const
    {
        state.counters["relinks"] = _work.relinks;
        state.counters["refreshes"] = refreshesOf(_dashboard) - _refreshesBefore;
        state.counters["adoptions"] = _work.adoptions;
    }

private:
    static int refreshesOf(MainView &dashboard)
    {
        return dashboard.refresher().endedCount() + dashboard.accountingRefresher().endedCount();
    }

    MainView &_dashboard;
    int _refreshesBefore;
    LinkWorkCount _work;
};

// The whole window over the accounting program's file, settled; none when it never settled
// (the benchmark is then skipped).
MainView *settledWindow(benchmark::State &state, StartedWindow &started)
{
    MainView *dashboard = started.startUntilSettled();
    if (!dashboard)
        state.SkipWithError("the home page never settled");
    return dashboard;
}

void runFor(std::chrono::milliseconds time)
{
    QCoro::waitFor(QCoro::sleepFor(time));
}

void BM_AccountingSaves(benchmark::State &state)
{
    const int scale = int(state.range(0));
    const int seconds = int(state.range(1));
    const int table = int(state.range(2));
    const bool writeAheadLog = state.range(3) != 0;
    for (auto _ : state) {
        QTemporaryDir folder;
        StartedWindow started(scale, accountingProgramsFile(folder, scale, writeAheadLog));
        MainView *dashboard = settledWindow(state, started);
        if (!dashboard)
            return;
        runFor(std::chrono::seconds(5));
        const double settled = residentMb();
        double largest = settled;
        const QString linked = started.harness().defaultAccountingPath();
        std::shared_ptr<SqliteConnection> program = SqliteConnection::open(linked);
        Watched watched(*dashboard);
        const double cpu = processCpuSeconds();
        int saves = 0;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < seconds * 1000LL) {
            ++saves;
            const QString note = QStringLiteral("INSERT INTO [NOTEPAD] ([Text], [Mod_Date]) VALUES "
                                                "('Rappeler Mme Martin', '2025-03-14 10:00:00')");
            if (table == 1) {
                program->execute(
                    QStringLiteral("UPDATE [BOOKDOCUMENTDETAIL] SET [Quantity] = [Quantity] + 1 "
                                   "WHERE [Id] = ?"),
                    {1 + (saves * 7919) % 1000});
            } else if (table == 2) {
                program.reset();
                const QString saved = folder.filePath(QStringLiteral("saved.db"));
                QFile::remove(saved);
                SqliteConnection::open(linked)->execute(QStringLiteral("VACUUM INTO ?"), {saved});
                SqliteConnection::open(saved)->execute(note);
                renameOver(saved, linked);
                program = SqliteConnection::open(linked);
            } else {
                program->execute(note);
            }
            runFor(std::chrono::seconds(10));
            largest = std::max(largest, residentMb());
        }
        const double used = processCpuSeconds() - cpu;
        state.counters["saves"] = saves;
        state.counters["rss_settled_MB"] = settled;
        state.counters["rss_end_MB"] = residentMb();
        state.counters["rss_max_MB"] = largest;
        state.counters["rss_to_settled"] = largest / settled;
        state.counters["cpu_s"] = used;
        state.counters["cpu_per_save_ms"] = used * 1000 / std::max(saves, 1);
        watched.report(state);
    }
}

void BM_OwnMarksBatch(benchmark::State &state)
{
    const int scale = int(state.range(0));
    const bool writeAheadLog = state.range(1) != 0;
    for (auto _ : state) {
        QTemporaryDir folder;
        StartedWindow started(scale, accountingProgramsFile(folder, scale, writeAheadLog));
        MainView *dashboard = settledWindow(state, started);
        if (!dashboard)
            return;
        runFor(std::chrono::seconds(3));
        Watched watched(*dashboard);
        StallWatch watch;
        QElapsedTimer clock;
        clock.start();
        int written = 0;
        for (int invoice = 1; invoice <= 5; ++invoice) {
            std::function<int(const std::shared_ptr<SqliteConnection> &)> mark =
                [invoice](const std::shared_ptr<SqliteConnection> &file) {
                    return file->execute(
                        QStringLiteral("UPDATE [BOOKDOCUMENT] SET [UrssafApiPaymentRequest] = 1, "
                                       "[UrssafApiPaymentRequestDate] = '2025-03-14 "
                                       "10:00:00.000', [UrssafApiIdDemandePaiement] = ? WHERE "
                                       "[Id] = ?"),
                        {QStringLiteral("dp-%1").arg(invoice), invoice});
                };
            const AccountingRead<int> read = QCoro::waitFor(AccountingWorker::shared().write<int>(
                QStringLiteral("write.bench.%1").arg(invoice), std::move(mark)));
            written += read.ok() ? read.value : 0;
        }
        state.counters["total_ms"] = double(clock.nsecsElapsed()) / 1e6;
        runFor(std::chrono::seconds(5));
        state.counters["longest_wait_ms"] = double(watch.longestMs());
        state.counters["written"] = written;
        watched.report(state);
    }
}

} // namespace

void registerSavesBenchmarks()
{
    const int seconds = qEnvironmentVariableIntValue("QUARVO_BENCH_SAVES_SECONDS");
    for (const int scale : {1, 10}) {
        for (const int writeAheadLog : {0, 1}) {
            for (const int table : {0, 1, 2}) {
                benchmark::RegisterBenchmark("BM_AccountingSaves", BM_AccountingSaves)
                    ->ArgNames({"scale", "seconds", "table", "wal"})
                    ->Args({scale, seconds > 0 ? seconds : 300, table, writeAheadLog})
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(1);
            }
            benchmark::RegisterBenchmark("BM_OwnMarksBatch", BM_OwnMarksBatch)
                ->ArgNames({"scale", "wal"})
                ->Args({scale, writeAheadLog})
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
    }
}
