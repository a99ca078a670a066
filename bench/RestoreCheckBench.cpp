// The restore's check of a backup file holding a customer whose comment is 200 MB long, as the
// menu's restore runs it (the file read, then checked on a worker thread): the time until it is
// refused ("check_ms"), and the memory above what the process held before it
// ("peak_above_baseline_mb": its high-water mark reset through /proc/self/clear_refs after the
// freed heap is given back). The file's own size is "file_mb": the text is read whole, the
// comment never built.

#include "app/data/backup/BackupControler.h"
#include "bench/support/BenchMemory.h"
#include "common/core/backup/BackupFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <QCoroTask>
#include <benchmark/benchmark.h>

namespace {

// The backup file: its header and one customer with a 200 MB comment.
QString oversizedCommentBackup(const QTemporaryDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("backup_quarvo_desk_20250101.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(R"({"backup": {"guid":"","backupDate":"2025-01-01 10:00:00.000","appName":)"
               R"("Quarvo Urssaf - Avance Immédiate","appAlias":"quarvo_desk","appVersion":1.22,)"
               R"("rows":1,"filename":"","path":""}, "customer": [{"IdKey":"k-1","LastName":)"
               R"("Dupont","Comment":")");
    const QByteArray block(1024 * 1024, 'x');
    for (int megabyte = 0; megabyte < 200; ++megabyte)
        file.write(block);
    file.write(R"("}], "database": []})");
    return path;
}

void BM_RefuseOversizedComment(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = oversizedCommentBackup(folder);
    const BackupFieldRules rules = BackupControler().restoredFields();
    qint64 peakKb = 0;
    double checkMs = 0;
    bool refused = true;
    for (auto _ : state) {
        const qint64 baseline = BenchMemory::resetPeakKb();
        QElapsedTimer clock;
        clock.start();
        const BackupFile::Checked checked = QCoro::waitFor(
            BackupFile::loadAndCheckWithHeader(path, {}, QStringLiteral("quarvo_desk"), rules));
        checkMs = std::max(checkMs, double(clock.nsecsElapsed()) / 1e6);
        refused = refused && !checked.accepted() && !checked.refusal.isEmpty();
        peakKb = std::max(peakKb, BenchMemory::statusKb("VmHWM") - baseline);
    }
    state.counters["check_ms"] = checkMs;
    state.counters["peak_above_baseline_mb"] = double(peakKb) / 1024;
    state.counters["file_mb"] = double(QFile(path).size()) / (1024 * 1024);
    if (!refused)
        state.SkipWithError("the file was not refused");
}

} // namespace

BENCHMARK(BM_RefuseOversizedComment)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
