// The whole backup and restore of the application's data: 5 000 customers, 10 000 payment
// requests and 30 000 request lines in the own database, linked to an accounting file of
// 5 000 customers, 10 000 invoices and 30 000 invoice lines (argument 1), and ten times as
// many (argument 10); and a backup of 30 000 customers alone, all of which a restore writes. The
// backup runs as the menu runs it (relinking, loading, building the text in slices with the event
// loop turning between them, every written row reported, the atomic write); beside it, its physical
// floor: a raw scan of the same rows and one write of the same bytes. The restore checks the file
// as the menu does (one decoding, kept for the restore) and reads it back into an own database
// without customers. The longest time the event loop waited during each operation is reported as
// "longest_stall_ms", and the longest processor time the interface thread spent between two turns
// of it, which leaves out the time a loaded machine made the process wait, as "longest_busy_ms";
// the time letting the backup's controller go takes on the interface thread once it has ended, as
// "release_ms"; the restore's peak memory above what the process held before it (its high-water
// mark reset through /proc/self/clear_refs after the freed heap is given back) as
// "peak_above_baseline_mb". A backup started while the accounting program holds its file for
// two seconds reports the same stalls. While each backup runs, the application reads and writes
// its own database on the interface thread (InterfaceProbe): the longest of those reads and
// writes are "longest_read_ms" and "longest_write_ms", also for a backup that finds every
// request's and line's user file to relink (BM_BackupRelinkingEveryRow, with its stalls too:
// the jobs of its relinking hold the application's connection). The backup reports its
// mean and best times ("backup_ms",
// "backup_best_ms") and its floor beside it, measured between its runs ("floor_read_ms",
// "floor_write_ms", each the best of as many runs, and "to_floor", the backup's best time over
// their sum); the click on "Oui" of its confirmation is timed apart (BM_ConfirmClick).
//
// Run with TZ=:/etc/localtime on Linux (as the host does), or glibc reads the time zone file
// for every local date.

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/backup/BackupControler.h"
#include "app/data/schema/database.h"
#include "app/screens/backup/backupUtils.h"
#include "bench/support/BenchBackupControler.h"
#include "bench/support/BenchMemory.h"
#include "bench/support/BenchOwnRows.h"
#include "bench/support/BenchStallWatch.h"
#include "bench/support/BenchWidgets.h"
#include "common/core/backup/BackupFile.h"
#include "common/core/database/StoreSchema.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteStatement.h"
#include "common/core/sql/sqlite.h"
#include "common/core/storage/fileUtils.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "tests/support/accounting/AccountingBulk.h"
#include "tests/support/accounting/AccountingDbBuilder.h"
#include "tests/support/accounting/AccountingFileLink.h"
#include "tests/support/fakes/FakeFileDialogService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoroTask>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <time.h>

#include <map>
#include <memory>
#include <optional>

namespace {

constexpr int customerCount = 5000;
constexpr int requestCount = 10000;
constexpr int lineCount = 30000;

// What a fixture holds: its own customers, payment requests and request lines, and the
// accounting file's customers and invoices (three lines each).
struct FixtureShape
{
    int customers = customerCount;
    int requests = requestCount;
    int lines = lineCount;
};

// The databases of one shape, made once and made current (the own database, the accounting
// link) by use(): `scale` times the counts above, or 30 000 customers alone.
class Fixture
{
public:
    static Fixture &of(int scale)
    {
        return made(scale, {.customers = customerCount * scale,
                            .requests = requestCount * scale,
                            .lines = lineCount * scale});
    }
    // The backup of customers alone: 30 000 of them, no request.
    static Fixture &customersOnly()
    {
        return made(-1, {.customers = 30000, .requests = 0, .lines = 0});
    }

    QString backupPath() const { return _dir.filePath(QStringLiteral("backup.json")); }
    QString accountingPath() const { return _dir.filePath(QStringLiteral("rozurorad.db")); }
    int customers() const { return _shape.customers; }
    SqliteConnection *accounting() const { return _accounting.get(); }

private:
    static Fixture &made(int key, FixtureShape shape)
    {
        static std::map<int, std::unique_ptr<Fixture>> fixtures;
        std::unique_ptr<Fixture> &fixture = fixtures[key];
        if (!fixture)
            fixture.reset(new Fixture(shape));
        fixture->use();
        return *fixture;
    }

    explicit Fixture(FixtureShape shape)
        : _shape(shape)
    {
        {
            AccountingDbBuilder accounting(accountingPath());
            AccountingBulk::generate(accounting, {.invoices = std::max(shape.requests, 1),
                                                  .linesPerInvoice = 3,
                                                  .customers = shape.customers});
        }
        // The benchmark's own connection, for the raw scan; the backup reads on the worker's.
        _accounting = AccountingFileLink::open(accountingPath());
        _linkId = QuarvoCompta::newLinkId();
        _own = SqliteConnection::open(_dir.filePath(QStringLiteral("quarvo_desk.db")));
        use();
        StoreSchema::createMissingTables(*sqlite::database);
        database::checkTable();
        database::updateTable();
        const QString script = benchOwnRowsScript(
            {.customers = shape.customers, .requests = shape.requests, .lines = shape.lines});
        sqlite::database->executeScript(script);
    }

    void use() const
    {
        QuarvoCompta::dbPath = accountingPath();
        QuarvoCompta::linkedFile.reset();
        QuarvoCompta::linkId = _linkId;
        QuarvoCompta::connected = true;
        sqlite::database = _own;
    }

    FixtureShape _shape;
    QTemporaryDir _dir;
    std::shared_ptr<SqliteConnection> _accounting;
    quint64 _linkId = 0;
    std::shared_ptr<SqliteConnection> _own;
};

// The application's own reads and writes on the interface thread while a backup runs: at
// each turn of the event loop (a millisecond apart at most), one read of a stored request and
// one write of a row, each through the application's connection, timed. "longest_read_ms" and
// "longest_write_ms" are the longest of them: what the window waited for the database. The
// writes do not wait for the disk (synchronous off, as BM_WriteDuringBackup): the time left is
// the wait for the backup.
class InterfaceProbe
{
public:
    InterfaceProbe()
    {
        SqliteConnection &own = sqlite::connection();
        own.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS [bench_probe] ([At] INTEGER)"));
        _synchronous = own.query(QStringLiteral("PRAGMA synchronous")).value(0).valueAt(0);
        own.execute(QStringLiteral("PRAGMA synchronous = OFF"));
        _timer.setInterval(1);
        QObject::connect(&_timer, &QTimer::timeout, [this] { probe(); });
        _timer.start();
    }
    ~InterfaceProbe()
    {
        _timer.stop();
        SqliteConnection &own = sqlite::connection();
        own.execute(QStringLiteral("DROP TABLE IF EXISTS [bench_probe]"));
        own.execute(QStringLiteral("PRAGMA synchronous = ") +
                    QString::number(_synchronous.toInt()));
    }
    double longestReadMs() const { return _longestRead; }
    double longestWriteMs() const { return _longestWrite; }
    int probes() const { return _probes; }

private:
    void probe()
    {
        SqliteConnection &own = sqlite::connection();
        QElapsedTimer clock;
        clock.start();
        own.query(QStringLiteral("SELECT [Id], [InvoiceAmountTTC] FROM [PAYMENT_REQUEST] WHERE "
                                 "[Id] = ?"),
                  {1 + _probes % requestCount});
        _longestRead = std::max(_longestRead, double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        own.execute(QStringLiteral("INSERT INTO [bench_probe] ([At]) VALUES (?)"), {_probes});
        _longestWrite = std::max(_longestWrite, double(clock.nsecsElapsed()) / 1e6);
        ++_probes;
    }

    QTimer _timer;
    QVariant _synchronous;
    double _longestRead = 0;
    double _longestWrite = 0;
    int _probes = 0;
};

using BenchMemory::resetPeakKb;
using BenchMemory::statusKb;

// The floor of the loading: every column of every row the backup loads, stepped through
// SQLite and read as text or number, nothing kept. Returns the rows read.
qint64 rawScanOfTheSameRows(const Fixture &fixture)
{
    const struct
    {
        bool accounting;
        const char *table;
    } tables[] = {
        {true, "USERFILE"},
        {true, "CUSTOMER"},
        {true, "BOOKDOCUMENT"},
        {true, "BOOKDOCUMENTDETAIL"},
        {false, "CUSTOMER"},
        {false, "PAYMENT_REQUEST"},
        {false, "PAYMENT_REQUEST_DETAIL"},
        {false, "OBJECT_CLASS"},
        {false, "OBJECT_ATTRIBUTE"},
        {false, "OBJECT_VAL_INTEGER"},
        {false, "OBJECT_VAL_FLOAT"},
        {false, "OBJECT_VAL_BOOLEAN"},
        {false, "OBJECT_VAL_STRING"},
        {false, "OBJECT_VAL_DATETIME"},
        {false, "DATABASE"},
    };
    qint64 rows = 0;
    qint64 bytes = 0;
    for (const auto &table : tables) {
        SqliteStatement scan(sqlite::connection(table.accounting ? fixture.accounting() : nullptr),
                             QStringLiteral("SELECT * FROM [%1]").arg(QLatin1String(table.table)));
        const int columns = scan.columnCount();
        while (scan.step()) {
            ++rows;
            for (int column = 0; column < columns; ++column) {
                if (sqlite3_column_type(scan.handle(), column) == SQLITE_TEXT)
                    bytes += sqlite3_column_bytes(scan.handle(), column);
                else
                    bytes += sqlite3_column_int64(scan.handle(), column);
            }
        }
    }
    benchmark::DoNotOptimize(bytes);
    return rows;
}

// The floor of the write: the backup's bytes in one write, atomically. False when there is no
// backup file to copy.
bool writeSameBytesInOneWrite(const Fixture &fixture)
{
    const QByteArray bytes = fileUtils::readBytes(fixture.backupPath()).value_or(QByteArray());
    if (bytes.isEmpty())
        return false;
    return fileUtils::writeBytes(fixture.backupPath() + QStringLiteral(".copy"), bytes);
}

struct FloorTimes
{
    double readMs = 1e12;
    double writeMs = 1e12;
};

// One run of the floor of the backup of `fixture` (the bytes of its last backup written), each
// half kept in `best` when shorter. False when there is no backup file to copy.
bool measureFloor(const Fixture &fixture, FloorTimes &best)
{
    const QByteArray bytes = fileUtils::readBytes(fixture.backupPath()).value_or(QByteArray());
    if (bytes.isEmpty())
        return false;
    const QString copy = fixture.backupPath() + QStringLiteral(".copy");
    QElapsedTimer clock;
    clock.start();
    rawScanOfTheSameRows(fixture);
    best.readMs = std::min(best.readMs, double(clock.nsecsElapsed()) / 1e6);
    clock.restart();
    const bool written = fileUtils::writeBytes(copy, bytes);
    best.writeMs = std::min(best.writeMs, double(clock.nsecsElapsed()) / 1e6);
    QFile::remove(copy);
    return written;
}

void BM_Backup(benchmark::State &state)
{
    Fixture &fixture = Fixture::of(int(state.range(0)));
    qint64 bytes = 0;
    qint64 stall = 0;
    qint64 release = 0;
    double busy = 0;
    int reports = 0;
    double timedMs = 0;
    double bestMs = 1e12;
    FloorTimes floor;
    double longestRead = 0;
    double longestWrite = 0;
    for (auto _ : state) {
        FakeFileDialogService dialogs;
        dialogs.choices = {fixture.backupPath()};
        auto controler = benchBackupControler(&dialogs);
        reports = 0;
        controler->progressCallback = [&reports](int, int) { ++reports; };
        // The probe's table made before the watch starts: its creation is not the backup's.
        std::optional<InterfaceProbe> probe(std::in_place);
        StallWatch watch;
        QElapsedTimer timed;
        timed.start();
        if (!QCoro::waitFor(controler->backup(QStringLiteral("backup.json"), {})))
            state.SkipWithError("backup failed");
        const double ms = double(timed.nsecsElapsed()) / 1e6;
        longestRead = std::max(longestRead, probe->longestReadMs());
        longestWrite = std::max(longestWrite, probe->longestWriteMs());
        probe.reset();
        timedMs += ms;
        bestMs = std::min(bestMs, ms);
        stall = std::max(stall, watch.longestMs());
        busy = std::max(busy, watch.longestBusyMs());
        bytes = QFileInfo(fixture.backupPath()).size();
        // The dialog lets the controller go once the backup has ended: on the interface thread.
        QElapsedTimer released;
        released.start();
        controler.reset();
        release = std::max(release, released.elapsed());
        // The next backup a while later, as a person starts one: the rows let go are freed
        // on a worker meanwhile.
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < 1000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // The floor between two backups: both see the machine as it is then (its disk and
        // memory speeds vary a lot from one minute to the next), each the best of its runs.
        if (!measureFloor(fixture, floor))
            state.SkipWithError("no backup file for the floor");
    }
    state.counters["file_bytes"] = double(bytes);
    state.counters["release_ms"] = double(release);
    state.counters["rows_reported"] = reports;
    state.counters["longest_stall_ms"] = double(stall);
    state.counters["longest_busy_ms"] = busy;
    state.counters["longest_read_ms"] = longestRead;
    state.counters["longest_write_ms"] = longestWrite;
    // Beside it, its floor: the same rows read, the same bytes written.
    const double runs = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["backup_ms"] = timedMs / runs;
    state.counters["backup_best_ms"] = bestMs;
    state.counters["floor_read_ms"] = floor.readMs;
    state.counters["floor_write_ms"] = floor.writeMs;
    state.counters["to_floor"] = bestMs / (floor.readMs + floor.writeMs);
}

// A write of the application to its own file while a backup reads it, one at each move of the
// gauge: the rows are read by workers with connections of their own, whose read locks hold
// back a commit until they let go. "longest_write_ms" beside "idle_write_ms", the best of as
// many writes with no backup running.
void BM_WriteDuringBackup(benchmark::State &state)
{
    Fixture &fixture = Fixture::of(int(state.range(0)));
    SqliteConnection &own = sqlite::connection();
    own.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS [bench_writes] ([At] INTEGER)"));
    // Without waiting for the disk, which the backup file's own flush keeps busy: the time
    // left is the wait for the readers.
    const QVariant synchronous =
        own.query(QStringLiteral("PRAGMA synchronous")).value(0).valueAt(0);
    own.execute(QStringLiteral("PRAGMA synchronous = OFF"));
    int writes = 0;
    const auto timedWrite = [&own, &writes] {
        QElapsedTimer clock;
        clock.start();
        own.execute(QStringLiteral("INSERT INTO [bench_writes] ([At]) VALUES (?)"), {++writes});
        return double(clock.nsecsElapsed()) / 1e6;
    };
    double longest = 0;
    double idle = 1e12;
    for (auto _ : state) {
        FakeFileDialogService dialogs;
        dialogs.choices = {fixture.backupPath()};
        auto controler = benchBackupControler(&dialogs);
        controler->progressCallback = [&](int, int) { longest = std::max(longest, timedWrite()); };
        if (!QCoro::waitFor(controler->backup(QStringLiteral("backup.json"), {})))
            state.SkipWithError("backup failed");
        controler.reset();
        for (int write = 0; write < 20; ++write)
            idle = std::min(idle, timedWrite());
    }
    own.execute(QStringLiteral("DROP TABLE [bench_writes]"));
    own.execute(QStringLiteral("PRAGMA synchronous = ") + QString::number(synchronous.toInt()));
    state.counters["longest_write_ms"] = longest;
    state.counters["idle_write_ms"] = idle;
    state.counters["writes"] = writes;
}

// A backup that finds every user file of the requests and lines to relink (their links changed
// since the last one: every row is rewritten before the rows are written out), the
// application reading and writing its own database on the interface thread meanwhile
// (InterfaceProbe): "longest_read_ms" and "longest_write_ms", the event loop's
// "longest_stall_ms" and "longest_busy_ms", the backup's time beside them.
void BM_BackupRelinkingEveryRow(benchmark::State &state)
{
    Fixture &fixture = Fixture::of(int(state.range(0)));
    SqliteConnection &own = sqlite::connection();
    double longestRead = 0;
    double longestWrite = 0;
    qint64 stall = 0;
    double busy = 0;
    double timedMs = 0;
    int probes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        own.execute(QStringLiteral("UPDATE [PAYMENT_REQUEST] SET [IdFile] = 0"));
        own.execute(QStringLiteral("UPDATE [PAYMENT_REQUEST_DETAIL] SET [IdFile] = 0"));
        state.ResumeTiming();
        FakeFileDialogService dialogs;
        dialogs.choices = {fixture.backupPath()};
        auto controler = benchBackupControler(&dialogs);
        // The probe's table made before the watch starts: its creation is not the backup's.
        std::optional<InterfaceProbe> probe(std::in_place);
        StallWatch watch;
        QElapsedTimer timed;
        timed.start();
        if (!QCoro::waitFor(controler->backup(QStringLiteral("backup.json"), {})))
            state.SkipWithError("backup failed");
        timedMs += double(timed.nsecsElapsed()) / 1e6;
        longestRead = std::max(longestRead, probe->longestReadMs());
        longestWrite = std::max(longestWrite, probe->longestWriteMs());
        probes += probe->probes();
        stall = std::max(stall, watch.longestMs());
        busy = std::max(busy, watch.longestBusyMs());
        probe.reset();
        state.PauseTiming();
        controler.reset();
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < 1000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        state.ResumeTiming();
    }
    const double runs = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["backup_ms"] = timedMs / runs;
    state.counters["longest_read_ms"] = longestRead;
    state.counters["longest_write_ms"] = longestWrite;
    state.counters["longest_stall_ms"] = double(stall);
    state.counters["longest_busy_ms"] = busy;
    state.counters["probes"] = probes / runs;
    if (sqlite::getRowsCountAsync(QStringLiteral("PAYMENT_REQUEST_DETAIL")) > 0 &&
        own.query(QStringLiteral("SELECT COUNT(*) FROM [PAYMENT_REQUEST_DETAIL] WHERE "
                                 "[IdFile] = 0"))
                .value(0)
                .valueAt(0)
                .toLongLong() != 0)
        state.SkipWithError("the lines were not relinked");
}

// The two halves of the backup: loading (relinking included) and building the text.
void BM_BackupLoading(benchmark::State &state)
{
    Fixture::of(int(state.range(0)));
    qint64 stall = 0;
    double busy = 0;
    for (auto _ : state) {
        const auto controler = benchBackupControler(nullptr);
        StallWatch watch;
        QCoro::waitFor(controler->loadDatas());
        stall = std::max(stall, watch.longestMs());
        busy = std::max(busy, watch.longestBusyMs());
        benchmark::DoNotOptimize(controler->lenght());
    }
    state.counters["longest_stall_ms"] = double(stall);
    state.counters["longest_busy_ms"] = busy;
}

void BM_BackupText(benchmark::State &state)
{
    Fixture::of(int(state.range(0)));
    const auto controler = benchBackupControler(nullptr);
    QCoro::waitFor(controler->loadDatas());
    qint64 stall = 0;
    double busy = 0;
    for (auto _ : state) {
        StallWatch watch;
        if (!QCoro::waitFor(controler->toJson(false)))
            state.SkipWithError("build failed");
        stall = std::max(stall, watch.longestMs());
        busy = std::max(busy, watch.longestBusyMs());
    }
    state.counters["text_bytes"] = double(controler->textSize());
    state.counters["longest_stall_ms"] = double(stall);
    state.counters["longest_busy_ms"] = busy;
}

void BM_RawScanOfTheSameRows(benchmark::State &state)
{
    const Fixture &fixture = Fixture::of(int(state.range(0)));
    qint64 rows = 0;
    for (auto _ : state)
        rows = rawScanOfTheSameRows(fixture);
    state.counters["rows"] = double(rows);
}

void BM_WriteSameBytesInOneWrite(benchmark::State &state)
{
    Fixture &fixture = Fixture::of(int(state.range(0)));
    if (QFileInfo(fixture.backupPath()).size() == 0) {
        state.SkipWithError("run BM_Backup first");
        return;
    }
    for (auto _ : state) {
        if (!writeSameBytesInOneWrite(fixture))
            state.SkipWithError("write failed");
    }
    state.counters["file_bytes"] = double(QFileInfo(fixture.backupPath()).size());
}

// The restore as the menu runs it: the file check on a worker thread (the file decoded once,
// what the restore reads kept), then the restore of the decoded document into an own database
// without customers.
void measureRestore(benchmark::State &state, Fixture &fixture)
{
    const qint64 fileBytes = QFileInfo(fixture.backupPath()).size();
    if (fileBytes == 0) {
        state.SkipWithError("no backup file");
        return;
    }
    qint64 stall = 0;
    double busy = 0;
    qint64 checkMs = 0;
    qint64 restoreMs = 0;
    qint64 peakAboveKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sqlite::connection().execute(QStringLiteral("DELETE FROM CUSTOMER"));
        const qint64 baselineKb = resetPeakKb();
        state.ResumeTiming();
        StallWatch watch;
        QElapsedTimer clock;
        clock.start();
        BackupFile::Checked checked = QCoro::waitFor(BackupFile::loadAndCheckWithHeader(
            fixture.backupPath(), {}, QStringLiteral("quarvo_desk")));
        checkMs += clock.restart();
        const auto controler = benchBackupControler(nullptr);
        if (!checked.accepted() ||
            !QCoro::waitFor(controler->restore(false, std::move(checked.document))))
            state.SkipWithError("restore failed");
        restoreMs += clock.elapsed();
        stall = std::max(stall, watch.longestMs());
        busy = std::max(busy, watch.longestBusyMs());
        if (baselineKb >= 0)
            peakAboveKb = std::max(peakAboveKb, statusKb("VmHWM") - baselineKb);
        if (sqlite::getRowsCountAsync(QStringLiteral("CUSTOMER")) != fixture.customers())
            state.SkipWithError("customers missing");
    }
    state.counters["longest_stall_ms"] = double(stall);
    state.counters["longest_busy_ms"] = busy;
    state.counters["file_check_ms"] = double(checkMs) / double(state.iterations());
    state.counters["restore_ms"] = double(restoreMs) / double(state.iterations());
    state.counters["file_mb"] = double(fileBytes) / 1e6;
    state.counters["peak_above_baseline_mb"] = double(peakAboveKb) / 1e3;
    state.counters["peak_to_file"] = double(peakAboveKb) * 1e3 / double(fileBytes);
}

// Mostly payment requests, which the restore only counts.
void BM_Restore(benchmark::State &state)
{
    Fixture &fixture = Fixture::of(int(state.range(0)));
    if (QFileInfo(fixture.backupPath()).size() == 0) {
        state.SkipWithError("run BM_Backup first");
        return;
    }
    measureRestore(state, fixture);
}

// 30 000 customers, every one of them restored.
void BM_RestoreCustomers(benchmark::State &state)
{
    Fixture &fixture = Fixture::customersOnly();
    if (QFileInfo(fixture.backupPath()).size() == 0) {
        FakeFileDialogService dialogs;
        dialogs.choices = {fixture.backupPath()};
        if (!QCoro::waitFor(
                benchBackupControler(&dialogs)->backup(QStringLiteral("backup.json"), {}))) {
            state.SkipWithError("backup failed");
            return;
        }
    }
    measureRestore(state, fixture);
}

// The accounting program holds its file for two seconds when the backup starts: the backup
// waits for it off the interface thread, then runs.
void BM_BackupWhileTheFileIsHeld(benchmark::State &state)
{
    Fixture &fixture = Fixture::of(1);
    qint64 stall = 0;
    double busy = 0;
    qint64 heldMs = 0;
    for (auto _ : state) {
        sqlite3 *holder = nullptr;
        sqlite3_open_v2(fixture.accountingPath().toUtf8().constData(), &holder,
                        SQLITE_OPEN_READWRITE, nullptr);
        if (sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            state.SkipWithError("the lock cannot be taken");
            sqlite3_close_v2(holder);
            return;
        }
        QElapsedTimer held;
        held.start();
        QTimer::singleShot(2000, [holder, &held, &heldMs] {
            sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
            heldMs = held.elapsed();
        });
        FakeFileDialogService dialogs;
        dialogs.choices = {fixture.backupPath()};
        auto controler = benchBackupControler(&dialogs);
        StallWatch watch;
        if (!QCoro::waitFor(controler->backup(QStringLiteral("backup.json"), {})))
            state.SkipWithError("backup failed");
        stall = std::max(stall, watch.longestMs());
        busy = std::max(busy, watch.longestBusyMs());
        sqlite3_close_v2(holder);
    }
    state.counters["held_ms"] = double(heldMs);
    state.counters["longest_stall_ms"] = double(stall);
    state.counters["longest_busy_ms"] = busy;
}

// The click on "Oui" of the backup's confirmation, as the menu's flow shows it over the window:
// the processor time the interface thread spends delivering the click ("click_ms", the
// confirmation closing and the backup's dialog opening), and the longest slice of it between
// two turns of the event loop until the backup has ended ("longest_busy_ms"). The save dialog
// is cancelled: nothing is written.
void BM_ConfirmClick(benchmark::State &state)
{
    Fixture::of(1);
    QWidget &window = benchWindow();
    navigatorKey.attach(&window);
    double click = 0;
    double busy = 0;
    // Clicks seconds apart in event time, as a person's: a press within the double-click
    // interval after the one that opened a dialog is kept from it.
    quint64 clickTime = 0;
    for (auto _ : state) {
        FakeFileDialogService dialogs;
        dialogs.choices = {std::nullopt};
        auto controler = benchBackupControler(&dialogs);
        auto ended = std::make_shared<bool>(false);
        QCoro::Task<> flow = [](QWidget *context, std::shared_ptr<BackupControler> backup,
                                std::shared_ptr<bool> done) -> QCoro::Task<> {
            co_await backupUtils::backup(context, backup);
            *done = true;
        }(&window, controler, ended);
        ZuDialogButtons *confirm = nullptr;
        while (!confirm) {
            QApplication::processEvents();
            ModalRoute *route = ModalRoute::top();
            confirm = route ? qobject_cast<ZuDialogButtons *>(route->content()) : nullptr;
        }
        DialogButton *yes = confirm->button(ModalDialogActionResults::yes);
        if (!yes) {
            state.SkipWithError("no \"Oui\"");
            return;
        }
        // Painted once, as it is when a person clicks.
        QApplication::processEvents();
        const QPointF at = QRectF(yes->rect()).center();
        clickTime += 5000;
        const double before = threadCpuMs();
        QMouseEvent press(QEvent::MouseButtonPress, at, yes->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        press.setTimestamp(clickTime);
        QApplication::sendEvent(yes, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, yes->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        release.setTimestamp(clickTime + 80);
        QApplication::sendEvent(yes, &release);
        click = std::max(click, threadCpuMs() - before);
        StallWatch watch;
        QElapsedTimer waited;
        waited.start();
        while (!*ended && waited.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (!*ended) {
            state.SkipWithError("the backup did not end after the click on \"Oui\"");
            return;
        }
        busy = std::max(busy, watch.longestBusyMs());
        // The next click a while later, as a person's: the rows let go are freed meanwhile.
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < 1000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    navigatorKey.attach(nullptr);
    state.counters["click_ms"] = click;
    state.counters["longest_busy_ms"] = busy;
}

} // namespace

BENCHMARK(BM_Backup)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteDuringBackup)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BackupRelinkingEveryRow)
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_BackupLoading)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BackupText)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawScanOfTheSameRows)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteSameBytesInOneWrite)
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_Restore)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RestoreCustomers)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BackupWhileTheFileIsHeld)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ConfirmClick)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    // The click on "Oui" needs the widgets: the offscreen platform unless one is set.
    return runWidgetBenchmarks(argc, argv);
}
