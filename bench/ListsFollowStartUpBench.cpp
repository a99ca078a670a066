// The start-up over payment requests kept without their invoice's GUID, in the whole window
// (AppHarness, the dashboard as home page) beside the same work without a window ("lists:0"),
// at scale 1 (5 000 customers, 10 000 requests and 30 000 lines, linked to an accounting file of
// as many customers and invoices, three lines each) and 10. Besides those rows, 20 000 requests
// still to send were kept by an earlier release without their invoice's GUID, with numbers no
// invoice of the file has: they never take one, as requests from a file whose GUIDs are empty.
// The accounting file is the provider's own (its company has a NOVA number).
// - BM_StartUpKeysAdoption: the keeper's adoption of accounting keys at a first start (none of
//   those records looked up before), then at a second start over the same files. From the
//   adoption's start to its end: "longest_wait_ms", "longest_busy_ms", "interface_cpu_ms",
//   "total_ms", "adopted" and "looked_up" (the records looked up in the accounting file) at the
//   first start; without a window, "again_total_ms", "again_longest_wait_ms" and
//   "again_looked_up" (the second start). The window's own first refresh of the dashboard is
//   over before the adoption starts (its waits are the dashboard's).
// - BM_BackupRightAfterStartUp: the first backup of a start, started as the keeper starts the
//   adoption ("after_start_ms"), and the same backup of another start once the adoption has
//   ended ("settled_ms"); their ratio "to_settled".
// - BM_StartUpPeakMemory: the whole start as the application makes it, the keeper's adoption
//   running beside the dashboard's first refresh, over the scale's files with the keyless
//   requests ("adoption:1") or without them, nothing to adopt ("adoption:0"), until the home
//   page has settled (the adoption ended, no refresh running nor asked, every panel caught up):
//   "peak_MB" (the process's resident peak from the start on), "settled_ms" and
//   "dashboard_reads" (the refreshes of the dashboard that ran).
// - BM_OpenAllRequests: the request list dialog opened on "Tout" as the menu opens it (every
//   request, 120 000 rows at scale 10), as soon as the dashboard shows (its first refresh
//   under way, "start_up_*") and once it has settled ("settled_*"): from the opening until the
//   rows show, "longest_wait_ms" (the longest time the event loop did not turn),
//   "longest_busy_ms" and "total_ms".
// - BM_QuitDuringStartUp: another process of this benchmark starts the whole window over the
//   scale's files and closes it "close_after_ms" after the launch, as the close button does;
//   "to_process_end_ms" is the time from the close to the end of that process.
// - BM_QuitWhenSettled: the same close once the home page has settled and "idle_s" seconds
//   more have passed, while another program saves the accounting file every 500 ms ("saves:1")
//   or not.
// - BM_SynchronisationAtConnection: the whole start in another process, with URSSAF credentials
//   stored ("credentials:1") or none ("credentials:0"), over the scale's files where the first
//   2 000 requests are still open at URSSAF, which has them validated since. With the network
//   there from the start ("network_at_start:1"), the start until its synchronisation has brought
//   each of those requests up to date and the home page has settled: "start_longest_wait_ms",
//   "start_longest_busy_ms" and "peak_MB". Otherwise the network comes once the home page has
//   settled, and the connection's synchronisation alone brings them up to date. "peak_MB" (the
//   process's resident peak from the start to the home page settled after the synchronisation;
//   "sync_peak_MB" the same when the last request is stored, before the dashboard's refresh),
//   "sync_ms" (from the network's coming to the last of those requests stored) and
//   "sync_longest_wait_ms" (the longest time the event loop did not turn meanwhile),
//   "settled_longest_wait_ms" (the same until 5 s later: the dashboard's refresh); then a
//   synchronisation asked again as the menu asks it with the same requests still open
//   ("again_*"), and one with none left open ("none_open_*").
//
// Run with TZ=:/etc/localtime on Linux (as the host does).

#include "bench/ListsFollowStartUpBench.h"
#include "bench/ListsFollowStartedWindow.h"

#include "app/data/accounting/company/AccountingProvider.h"
#include "app/data/accounting/link/AccountingLinkKeeper.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/backup/BackupControler.h"
#include "app/data/paymentrequest/PaymentRequest.h"
#include "app/data/roads/AccountingKeysAdoption.h"
#include "app/data/schema/StoredRowChanges.h"
#include "app/data/settings/SettingData.h"
#include "app/screens/dashboard/DashboardRefresher.h"
#include "app/screens/dashboard/MainView.h"
#include "app/screens/dashboard/RequestPanel.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "app/screens/paymentrequest/list/ShowPaymentRequestListDialog.h"
#include "app/shell/AppExit.h"
#include "app/shell/AppFlags.h"
#include "app/shell/MyApp.h"
#include "bench/support/BenchBackupControler.h"
#include "bench/support/BenchDatabases.h"
#include "bench/support/BenchMemory.h"
#include "bench/support/BenchOwnRows.h"
#include "bench/support/BenchStallWatch.h"
#include "common/core/database/StoreSchema.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "host/Host.h"
#include "tests/support/accounting/AccountingBulk.h"
#include "tests/support/accounting/AccountingDbBuilder.h"
#include "tests/support/accounting/AccountingFileLink.h"
#include "tests/support/app/AppHarness.h"
#include "tests/support/fakes/FakeFileDialogService.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoroTask>
#include <QCoroTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>

namespace {

const QString startUpProviderNumber = QStringLiteral("812345678");

BenchOwnRows startUpRows(int scale)
{
    return {.customers = 5000 * scale, .requests = 10000 * scale, .lines = 30000 * scale};
}

QTemporaryDir &startUpFolder()
{
    static QTemporaryDir dir;
    return dir;
}

} // namespace

// The scale's own rows and `keyless` requests without their invoice's GUID: invoices 1 to n in
// turn, of the customers in turn, each numbered "ANCIEN-<i>".
QString startUpOwnScript(int scale, int keyless)
{
    const BenchOwnRows rows = startUpRows(scale);
    if (keyless == 0)
        return benchOwnRowsScript(rows);
    return benchOwnRowsScript(rows) +
           QStringLiteral(
               "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
               "%1) INSERT INTO PAYMENT_REQUEST (IdKey, IdFile, IdCustomer, IdInvoice, AddDate, "
               "ModDate, Deleted, RequestNumber, RequestSend, InvoiceNo, InvoiceDate, "
               "InvoiceAmountHT, InvoiceAmountTTC, CodeServiceType, CodeActivity, StatusCode, "
               "StatusLabel) SELECT printf('%08x-eeee-11ef-9a3b-0242ac120002', i), 1, 1 + i % "
               "%2, 1 + i % %3, '2024-03-05 09:07:03.045', '2024-03-06 10:11:12.345', 0, "
               "1000000 + i, 0, 'ANCIEN-' || i, '2024-02-29 00:00:00.000', i * 1.25, i * 1.5, "
               "'10', '', '', '' FROM n; COMMIT;")
               .arg(keyless)
               .arg(rows.customers)
               .arg(rows.requests);
}

// The scale's accounting file with the provider's company, made once.
QString startUpAccountingFile(int scale)
{
    static std::map<int, QString> made;
    QString &path = made[scale];
    if (path.isEmpty()) {
        path = startUpFolder().filePath(QStringLiteral("compta-%1.db").arg(scale));
        {
            AccountingDbBuilder accounting(path);
            const BenchOwnRows rows = startUpRows(scale);
            AccountingBulk::generate(
                accounting,
                {.invoices = rows.requests, .linesPerInvoice = 3, .customers = rows.customers});
        }
        SqliteConnection::open(path)->execute(
            QStringLiteral("INSERT INTO [COMPANY] ([Id_File], [CompanyName], [SAP_RegistrationNo]) "
                           "SELECT MIN([Id]), 'Aide Plus', ? FROM [USERFILE]"),
            {QStringLiteral("SAP ") + startUpProviderNumber});
    }
    return path;
}

namespace {

// The same work without a window: the own database and the linked file, the settings naming
// the file's provider.
class BareStart
{
public:
    BareStart(int scale, const QString &accountingCopy)
    {
        const auto own = openOwnDatabase(_dir.filePath(QStringLiteral("quarvo_desk.db")));
        StoreSchema::createMissingTables(*own);
        own->executeScript(startUpOwnScript(scale));
        _accounting = _dir.filePath(QStringLiteral("rozurorad.db"));
        QFile::copy(accountingCopy.isEmpty() ? startUpAccountingFile(scale) : accountingCopy,
                    _accounting);
        relink();
    }
    ~BareStart()
    {
        sqlite::database.reset();
        AccountingFileLink::unlink();
    }
    // A new start over the same files.
    void relink()
    {
        AccountingFileLink::link(_accounting);
        setting::data->company.numnova = startUpProviderNumber;
        AccountingProvider::forget();
    }
    QString accountingPath() const { return _accounting; }

private:
    QTemporaryDir _dir;
    QString _accounting;
};

void reportAdoption(benchmark::State &state, const AdoptionTimes &first, const AdoptionTimes &again)
{
    state.counters["total_ms"] = first.totalMs;
    state.counters["interface_cpu_ms"] = first.cpuMs;
    state.counters["longest_wait_ms"] = first.waitMs;
    state.counters["longest_busy_ms"] = first.busyMs;
    state.counters["adopted"] = first.adopted;
    state.counters["looked_up"] = first.lookedUp;
    if (again.totalMs > 0) {
        state.counters["again_total_ms"] = again.totalMs;
        state.counters["again_longest_wait_ms"] = again.waitMs;
        state.counters["again_looked_up"] = again.lookedUp;
    }
}

void BM_StartUpKeysAdoption(benchmark::State &state)
{
    const int scale = int(state.range(0));
    const bool window = state.range(1) != 0;
    AdoptionTimes first;
    AdoptionTimes again;
    for (auto _ : state) {
        if (!window) {
            BareStart start(scale, {});
            first = QCoro::waitFor(watchedAdoption());
            start.relink();
            again = QCoro::waitFor(watchedAdoption());
            continue;
        }
        StartedWindow started(scale, {});
        if (!started.startUntilAdopted(watchedAdoption)) {
            state.SkipWithError("the adoption never ran");
            return;
        }
        first = started.times;
    }
    reportAdoption(state, first, again);
}

bool startUpBackup(const QString &path)
{
    FakeFileDialogService dialogs;
    dialogs.choices = {path};
    return QCoro::waitFor(
        benchBackupControler(&dialogs)->backup(QStringLiteral("backup.json"), {}));
}

void BM_BackupRightAfterStartUp(benchmark::State &state)
{
    const int scale = int(state.range(0));
    double afterStart = 0;
    double settled = 0;
    for (auto _ : state) {
        // Started as the keeper starts the adoption: the backup first, the adoption at once.
        {
            StartedWindow started(scale, {});
            const QString backupPath =
                QDir(started.folder()).filePath(QStringLiteral("backup.json"));
            bool backedUp = false;
            const bool adopted = started.startUntilAdopted([&]() -> QCoro::Task<AdoptionTimes> {
                QElapsedTimer clock;
                clock.start();
                QCoro::Task<AdoptionTimes> adoption = watchedAdoption();
                backedUp = startUpBackup(backupPath);
                afterStart = double(clock.nsecsElapsed()) / 1e6;
                co_return co_await std::move(adoption);
            });
            if (!adopted || !backedUp) {
                state.SkipWithError("the backup or the adoption failed");
                return;
            }
        }
        // The same first backup of a start, once the adoption has ended.
        StartedWindow started(scale, {});
        if (!started.startUntilAdopted(watchedAdoption)) {
            state.SkipWithError("the adoption never ran");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        if (!startUpBackup(QDir(started.folder()).filePath(QStringLiteral("backup.json")))) {
            state.SkipWithError("the settled backup failed");
            return;
        }
        settled = double(clock.nsecsElapsed()) / 1e6;
    }
    state.counters["after_start_ms"] = afterStart;
    state.counters["settled_ms"] = settled;
    state.counters["to_settled"] = settled > 0 ? afterStart / settled : 0;
}

const char *const peakChildArgument = "--start-up-peak-memory";

// The start of the whole window over the scale's files, with or without records to adopt, in
// another process of this benchmark: a process's peak only grows, and the memory a first
// start-up leaves to the allocator would be counted in the next one's peak.
// Runs another process of this benchmark with `arguments` once per iteration; its last line of
// output, a JSON object, gives the counters.
void countersFromChild(benchmark::State &state, const QStringList &arguments)
{
    QJsonObject told;
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), arguments);
        if (!child.waitForFinished(900000) || child.exitCode() != 0) {
            state.SkipWithError("the other process never settled");
            child.kill();
            child.waitForFinished();
            return;
        }
        const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
        told = QJsonDocument::fromJson(lines.last()).object();
    }
    for (const QString &counter : told.keys())
        state.counters[counter.toStdString()] = told.value(counter).toDouble();
}

void BM_StartUpPeakMemory(benchmark::State &state)
{
    const int scale = int(state.range(0));
    const bool adoption = state.range(1) != 0;
    countersFromChild(state, {QString::fromLatin1(peakChildArgument), QString::number(scale),
                              QString::number(adoption ? 1 : 0), startUpAccountingFile(scale)});
}

// In the process BM_StartUpPeakMemory launches: the start until the home page has settled and
// the adoption has ended; prints its peak as a JSON object.
int runPeakChild(int scale, bool adoption, const QString &accounting)
{
    QJsonObject told;
    {
        StartedWindow started(scale, accounting, adoption ? startUpKeylessRequests : 0);
        BenchMemory::resetPeakKb();
        QElapsedTimer clock;
        clock.start();
        MainView *dashboard = started.startUntilSettled();
        if (!dashboard)
            return 1;
        told[QStringLiteral("settled_ms")] = double(clock.nsecsElapsed()) / 1e6;
        told[QStringLiteral("peak_MB")] = double(BenchMemory::statusKb("VmHWM")) / 1024;
        told[QStringLiteral("dashboard_reads")] = dashboard->refresher().endedCount();
    }
    std::printf("%s\n", QJsonDocument(told).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    return 0;
}

// The request list dialog opened on "Tout" over the whole window, as the menu opens it:
// the longest wait of the event loop from the opening until its rows show, painted.
struct Opening
{
    double waitMs = 0;
    double busyMs = 0;
    double totalMs = 0;
    int rows = 0;
};

std::optional<Opening> openAllRequests(AppHarness &harness)
{
    QWidget *window = &harness.host().window();
    ModalRoute *below = ModalRoute::top();
    Opening opening;
    StallWatch watch;
    QElapsedTimer clock;
    clock.start();
    QCoro::Task<> dialog =
        ShowPaymentRequestListDialog(window, RequestStatus::all).then([](ModalDialogReturn) {});
    PaymentRequestList *list = nullptr;
    const bool shown = AppHarness::waitUntil(
        [&] {
            ModalRoute *top = ModalRoute::top();
            list = top && top != below ? top->findChild<PaymentRequestList *>() : nullptr;
            return list && list->isLoaded() && list->followsCaughtUp();
        },
        600000);
    if (!shown)
        return std::nullopt;
    list->grid()->repaint();
    opening.totalMs = double(clock.nsecsElapsed()) / 1e6;
    opening.waitMs = double(watch.longestMs());
    opening.busyMs = watch.longestBusyMs();
    opening.rows = list->dataSet().length();
    Pages::popUntilRoot(window);
    AppHarness::waitUntil([&] { return dialog.isReady(); }, 60000);
    return opening;
}

// Opening "Tout" over the scale's requests and the keyless ones (120 000 rows at scale 10):
// right after the start (the dashboard's first refresh running: "start_up_*"), and once the
// dashboard has settled ("settled_*").
void BM_OpenAllRequests(benchmark::State &state)
{
    const int scale = int(state.range(0));
    Opening duringStartUp;
    Opening settled;
    for (auto _ : state) {
        StartedWindow started(scale, {});
        MyApp &app = started.harness().start();
        if (!AppHarness::waitUntil([&] { return AppHarness::dashboardOf(app) != nullptr; },
                                   600000)) {
            state.SkipWithError("the dashboard never showed");
            return;
        }
        const std::optional<Opening> first = openAllRequests(started.harness());
        if (!first || !AppHarness::waitUntil([&] { return started.settled(); }, 900000)) {
            state.SkipWithError("the list never showed its rows");
            return;
        }
        duringStartUp = *first;
        QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(2000)));
        const std::optional<Opening> again = openAllRequests(started.harness());
        if (!again) {
            state.SkipWithError("the list never showed its rows again");
            return;
        }
        settled = *again;
    }
    state.counters["rows"] = settled.rows;
    for (const auto &[moment, opening] :
         {std::pair{"start_up", duringStartUp}, {"settled", settled}}) {
        const std::string prefix = std::string(moment) + '_';
        state.counters[prefix + "longest_wait_ms"] = opening.waitMs;
        state.counters[prefix + "longest_busy_ms"] = opening.busyMs;
        state.counters[prefix + "total_ms"] = opening.totalMs;
    }
}

const char *const quitChildArgument = "--quit-during-start-up";

// The window closed `delay` after the launch of another process of this benchmark (its own
// start-up over the scale's files): the time from the close to the end of that process.
// Launches another process of this benchmark with `arguments`, which prints "folder <path>"
// (removed at the end) and "closing" as it closes its window; `told` is given what it printed so
// far at each read until then. The time from the close to the end of that process; none (the
// benchmark told why) when it never closed or did not end.
std::optional<double> closeToEndMs(benchmark::State &state, const QStringList &arguments,
                                   const std::function<void(const QByteArray &)> &told = {})
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    QByteArray output;
    while (!output.contains("closing")) {
        if (!child.waitForReadyRead(900000)) {
            state.SkipWithError("the other process never closed its window");
            child.kill();
            child.waitForFinished();
            return std::nullopt;
        }
        output += child.readAllStandardOutput();
        if (told)
            told(output);
    }
    const auto removeFolder = qScopeGuard([&output] {
        const qsizetype at = output.indexOf("folder ");
        if (at >= 0)
            QDir(QString::fromLocal8Bit(output.mid(at + 7, output.indexOf('\n', at) - at - 7)))
                .removeRecursively();
    });
    QElapsedTimer clock;
    clock.start();
    if (!child.waitForFinished(60000)) {
        state.SkipWithError("the other process did not end");
        child.kill();
        child.waitForFinished();
        return std::nullopt;
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

void BM_QuitDuringStartUp(benchmark::State &state)
{
    const int scale = int(state.range(0));
    const int delayMs = int(state.range(1));
    const QString accounting = startUpAccountingFile(scale);
    double endMs = 0;
    for (auto _ : state) {
        const std::optional<double> ended =
            closeToEndMs(state, {QString::fromLatin1(quitChildArgument), QString::number(scale),
                                 QString::number(delayMs), accounting});
        if (!ended)
            return;
        endMs = *ended;
    }
    state.counters["to_process_end_ms"] = endMs;
}

const char *const syncChildArgument = "--synchronisation-at-connection";
constexpr int openAtUrssaf = 2000;

// The scale's first requests still open at URSSAF (received, "10"); URSSAF has validated them
// since.
QString openRequestsScript()
{
    return QStringLiteral("UPDATE PAYMENT_REQUEST SET StatusCode = '10', StatusLabel = 'Reçue' "
                          "WHERE Id <= %1;")
        .arg(openAtUrssaf);
}

void BM_SynchronisationAtConnection(benchmark::State &state)
{
    const int scale = int(state.range(0));
    const bool credentials = state.range(1) != 0;
    const bool atStart = state.range(2) != 0;
    countersFromChild(state, {QString::fromLatin1(syncChildArgument), QString::number(scale),
                              QString::number(credentials ? 1 : 0),
                              QString::number(atStart ? 1 : 0), startUpAccountingFile(scale)});
}

// The requests of the open ones written since it was made.
class OpenRequestsWritten
{
public:
    OpenRequestsWritten()
    {
        QObject::connect(&StoredRowChanges::instance(), &StoredRowChanges::written, &_context,
                         [this](const QString &table, const QList<qint64> &ids) {
                             if (table != QLatin1String("PAYMENT_REQUEST"))
                                 return;
                             for (const qint64 id : ids) {
                                 if (id >= 1 && id <= openAtUrssaf)
                                     _ids.insert(id);
                             }
                         });
    }
    bool all() const { return _ids.size() == openAtUrssaf; }

private:
    QObject _context;
    QSet<qint64> _ids;
};

// A synchronisation asked as the menu asks it, watched: its longest wait, its longest busy turn
// and its length.
std::tuple<double, double, double> watchedSynchronisation()
{
    StallWatch watch;
    QElapsedTimer clock;
    clock.start();
    QCoro::waitFor(PaymentRequest::synchronise());
    return {double(watch.longestMs()), watch.longestBusyMs(), double(clock.nsecsElapsed()) / 1e6};
}

// In the process BM_SynchronisationAtConnection launches: the start until the connection's
// synchronisation has brought every open request and the home page has settled; prints its
// figures as a JSON object.
int runSyncChild(int scale, bool credentials, bool atStart, const QString &accounting)
{
    QJsonObject told;
    {
        StartedWindow started(scale, accounting, startUpKeylessRequests, openRequestsScript(),
                              credentials);
        UrssafTestServer &server = started.harness().server();
        server.keepPaymentRequests();
        using HeldRequest = UrssafTestServer::HeldRequest;
        for (int i = 1; i <= openAtUrssaf; ++i)
            server.hold(HeldRequest{.idDemandePaiement = QStringLiteral("DP%1").arg(i),
                                    .statut = QStringLiteral("30")});
        OpenRequestsWritten written;
        BenchMemory::resetPeakKb();
        if (atStart) {
            // Connected as the start goes on, as a user starting the application is.
            StallWatch watch;
            if (!started.startUntilSettled([&] { return !credentials || written.all(); }))
                return 1;
            told[QStringLiteral("start_longest_wait_ms")] = double(watch.longestMs());
            told[QStringLiteral("start_longest_busy_ms")] = watch.longestBusyMs();
            told[QStringLiteral("peak_MB")] = double(BenchMemory::statusKb("VmHWM")) / 1024;
            std::printf("%s\n", QJsonDocument(told).toJson(QJsonDocument::Compact).constData());
            std::fflush(stdout);
            return 0;
        }
        // The network comes once the start has settled: the connection, and the
        // synchronisation that follows it, are then all the window does.
        started.harness().network().connections = QList<ConnectionKind>{};
        if (!started.startUntilSettled())
            return 1;
        if (credentials) {
            StallWatch watch;
            QElapsedTimer clock;
            clock.start();
            started.harness().network().connections = QList{ConnectionKind::Ethernet};
            if (!AppHarness::waitUntil([&] { return written.all(); }, 900000))
                return 1;
            told[QStringLiteral("sync_ms")] = double(clock.nsecsElapsed()) / 1e6;
            told[QStringLiteral("sync_longest_wait_ms")] = double(watch.longestMs());
            told[QStringLiteral("sync_longest_busy_ms")] = watch.longestBusyMs();
            told[QStringLiteral("sync_peak_MB")] = double(BenchMemory::statusKb("VmHWM")) / 1024;
            // The dashboard's refresh that follows, the lists reading the rows written.
            QCoro::waitFor(QCoro::sleepFor(std::chrono::seconds(5)));
            told[QStringLiteral("settled_longest_wait_ms")] = double(watch.longestMs());
            told[QStringLiteral("settled_longest_busy_ms")] = watch.longestBusyMs();
        }
        told[QStringLiteral("peak_MB")] = double(BenchMemory::statusKb("VmHWM")) / 1024;
        if (credentials) {
            const auto [againWait, againBusy, againMs] = watchedSynchronisation();
            told[QStringLiteral("again_longest_wait_ms")] = againWait;
            told[QStringLiteral("again_longest_busy_ms")] = againBusy;
            told[QStringLiteral("again_ms")] = againMs;
            // Paid since: none is left open (the lists follow that write before the watch).
            sqlite::connection().execute(
                QStringLiteral("UPDATE PAYMENT_REQUEST SET StatusCode = '70' WHERE Id <= ?"),
                {openAtUrssaf});
            QCoro::waitFor(QCoro::sleepFor(std::chrono::seconds(3)));
            const auto [noneWait, noneBusy, noneMs] = watchedSynchronisation();
            told[QStringLiteral("none_open_longest_wait_ms")] = noneWait;
            told[QStringLiteral("none_open_longest_busy_ms")] = noneBusy;
            told[QStringLiteral("none_open_ms")] = noneMs;
        }
    }
    std::printf("%s\n", QJsonDocument(told).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    return 0;
}

const char *const settledQuitChildArgument = "--quit-when-settled";

// Another program saving the accounting file at `path` every `every` until it is stopped: one
// row written again as it is, in a transaction of its own.
class AccountingSaves
{
public:
    AccountingSaves(const QString &path, std::chrono::milliseconds every)
        : _thread([this, path, every] {
            const std::shared_ptr<SqliteConnection> file = SqliteConnection::open(path);
            while (!_stop.load()) {
                try {
                    file->execute(QStringLiteral(
                        "UPDATE [BOOKDOCUMENT] SET [Mod_Date] = [Mod_Date] WHERE [Id] = "
                        "(SELECT MIN([Id]) FROM [BOOKDOCUMENT])"));
                    ++_saves;
                } catch (const std::exception &) {
                    // Held by the application for a moment: the next save comes all the same.
                }
                std::this_thread::sleep_for(every);
            }
        })
    {
    }
    ~AccountingSaves()
    {
        _stop.store(true);
        _thread.join();
    }
    int saves() const { return _saves.load(); }

private:
    std::atomic<bool> _stop{false};
    std::atomic<int> _saves{0};
    std::thread _thread;
};

// The window closed as the close button does once the home page has settled, after `idle_s`
// seconds more without anything asked of it, while another program saves the accounting file
// every 500 ms ("saves:1") or not: the time from the close to the end of that process.
void BM_QuitWhenSettled(benchmark::State &state)
{
    const int scale = int(state.range(0));
    const int idleS = int(state.range(1));
    const bool saving = state.range(2) != 0;
    const QString accounting = startUpAccountingFile(scale);
    double endMs = 0;
    int saves = 0;
    for (auto _ : state) {
        std::unique_ptr<AccountingSaves> savesOfTheFile;
        const std::optional<double> ended =
            closeToEndMs(state,
                         {QString::fromLatin1(settledQuitChildArgument), QString::number(scale),
                          QString::number(idleS * 1000), accounting},
                         [&](const QByteArray &told) {
                             const qsizetype at = told.indexOf("accounting ");
                             const qsizetype end = at >= 0 ? told.indexOf('\n', at) : -1;
                             if (saving && !savesOfTheFile && end > at)
                                 savesOfTheFile = std::make_unique<AccountingSaves>(
                                     QString::fromLocal8Bit(told.mid(at + 11, end - at - 11)),
                                     std::chrono::milliseconds(500));
                         });
        if (!ended)
            return;
        endMs = *ended;
        saves = savesOfTheFile ? savesOfTheFile->saves() : 0;
    }
    state.counters["to_process_end_ms"] = endMs;
    state.counters["saves"] = saves;
}

// In the process BM_QuitWhenSettled launches.
int runSettledQuitChild(int scale, int idleMs, const QString &accounting)
{
    // Left as the host leaves its window (see runStartUpChildIfAsked).
    auto *started = new StartedWindow(scale, accounting);
    std::printf("folder %s\naccounting %s\n", qPrintable(started->folder()),
                qPrintable(started->harness().defaultAccountingPath()));
    std::fflush(stdout);
    if (!started->startUntilSettled())
        return 1;
    QWidget *window = &started->harness().host().window();
    QTimer::singleShot(idleMs, window, [window] {
        std::printf("closing\n");
        std::fflush(stdout);
        AppExit::request(window);
    });
    const int code = QApplication::exec();
    AppExit::leaveWorkersBehind(code);
    return code;
}

} // namespace

QCoro::Task<AdoptionTimes> watchedAdoption()
{
    AdoptionTimes times;
    StallWatch watch;
    QElapsedTimer clock;
    clock.start();
    const double cpu = threadCpuMs();
    const AccountingKeysAdoption::Outcome outcome = co_await AccountingKeysAdoption::adopt();
    times.adopted = outcome.adopted;
    times.lookedUp = outcome.lookedUp;
    times.totalMs = double(clock.nsecsElapsed()) / 1e6;
    times.cpuMs = threadCpuMs() - cpu;
    times.waitMs = double(watch.longestMs());
    times.busyMs = watch.longestBusyMs();
    co_return times;
}

StartedWindow::StartedWindow(int scale, const QString &accountingCopy, int keyless,
                             const QString &moreScript, bool credentials)
{
    AppHarness::Options options;
    options.accountingFile = false;
    options.credentials = credentials;
    const QString script = startUpOwnScript(scale, keyless) + moreScript;
    const QString accounting =
        accountingCopy.isEmpty() ? startUpAccountingFile(scale) : accountingCopy;
    options.ownDatabase = [script, credentials, accounting] {
        sqlite::connection().executeScript(script);
        // Confirmed for the numbers of the file the start links (a copy of this one).
        if (credentials)
            AppHarness::confirmCredentials(accounting);
    };
    _harness = std::make_unique<AppHarness>(options);
    QDir().mkpath(QFileInfo(_harness->defaultAccountingPath()).absolutePath());
    QFile::copy(accountingCopy.isEmpty() ? startUpAccountingFile(scale) : accountingCopy,
                _harness->defaultAccountingPath());
}

StartedWindow::~StartedWindow()
{
    AccountingLinkKeeper::shared().keysAdoption = nullptr;
    _harness.reset();
}

bool StartedWindow::startUntilAdopted(const std::function<QCoro::Task<AdoptionTimes>()> &adoption)
{
    MyApp &app = _harness->start();
    bool ended = false;
    AccountingLinkKeeper::shared().keysAdoption = [&app, &ended, &adoption,
                                                   this]() -> QCoro::Task<bool> {
        while (!dashboardSettled(app))
            co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        times = co_await adoption();
        ended = true;
        co_return true;
    };
    return AppHarness::waitUntil([&] { return ended; }, 900000);
}

bool StartedWindow::settled()
{
    return dashboardSettled(_harness->app());
}

MainView *StartedWindow::startUntilSettled(const std::function<bool()> &alsoDone)
{
    MyApp &app = _harness->start();
    bool adopted = false;
    const std::function<QCoro::Task<bool>()> asTheAppRunsIt =
        AccountingLinkKeeper::shared().keysAdoption;
    AccountingLinkKeeper::shared().keysAdoption = [&adopted,
                                                   asTheAppRunsIt]() -> QCoro::Task<bool> {
        const bool done = co_await asTheAppRunsIt();
        adopted = adopted || done;
        co_return done;
    };
    MainView *dashboard = nullptr;
    const bool settled = AppHarness::waitUntil(
        [&] {
            dashboard = AppHarness::dashboardOf(app);
            // Asked at every turn, also once the rest holds.
            const bool others = !alsoDone || alsoDone();
            return others && adopted && dashboard && homeSettled(*dashboard);
        },
        900000);
    // The counting wrapper refers to this frame: the application's own pass from now on.
    AccountingLinkKeeper::shared().keysAdoption = asTheAppRunsIt;
    return settled ? dashboard : nullptr;
}

bool StartedWindow::homeSettled(MainView &dashboard)
{
    if (dashboard.refresher().endedCount() < 1 || dashboard.refresher().isRunning() ||
        AppFlags::dashboardRefreshRequested)
        return false;
    return std::ranges::all_of(dashboard.panels(), [](RequestPanel *panel) {
        const auto *list = qobject_cast<PaymentRequestList *>(panel->list());
        return list && list->isLoaded() && list->followsCaughtUp();
    });
}

bool StartedWindow::dashboardSettled(MyApp &app)
{
    MainView *dashboard = AppHarness::dashboardOf(app);
    return dashboard && dashboard->refresher().endedCount() >= 1 &&
           !dashboard->refresher().isRunning();
}

int runStartUpChildIfAsked(int argc, char **argv)
{
    if (argc < 5)
        return -1;
    if (std::strcmp(argv[1], peakChildArgument) == 0)
        return runPeakChild(std::atoi(argv[2]), std::atoi(argv[3]) != 0,
                            QString::fromLocal8Bit(argv[4]));
    if (std::strcmp(argv[1], settledQuitChildArgument) == 0)
        return runSettledQuitChild(std::atoi(argv[2]), std::atoi(argv[3]),
                                   QString::fromLocal8Bit(argv[4]));
    if (std::strcmp(argv[1], syncChildArgument) == 0 && argc > 5)
        return runSyncChild(std::atoi(argv[2]), std::atoi(argv[3]) != 0, std::atoi(argv[4]) != 0,
                            QString::fromLocal8Bit(argv[5]));
    if (std::strcmp(argv[1], quitChildArgument) != 0)
        return -1;
    const int scale = std::atoi(argv[2]);
    const int delayMs = std::atoi(argv[3]);
    // Left as the host leaves its window: the end of the process is the toolkit's teardown, not
    // the removal of the harness's files, which the launching process removes.
    auto *started = new StartedWindow(scale, QString::fromLocal8Bit(argv[4]));
    std::printf("folder %s\n", qPrintable(started->folder()));
    std::fflush(stdout);
    started->harness().start();
    QWidget *window = &started->harness().host().window();
    QTimer::singleShot(delayMs, window, [window] {
        std::printf("closing%s\n", AppFlags::appInitialized ? " (started)" : "");
        std::fflush(stdout);
        // As the window's close button asks for it.
        AppExit::request(window);
    });
    const int code = QApplication::exec();
    // As the host ends.
    AppExit::leaveWorkersBehind(code);
    return code;
}

void registerStartUpBenchmarks()
{
    for (const int scale : {1, 10}) {
        for (const int window : {0, 1}) {
            benchmark::RegisterBenchmark("BM_StartUpKeysAdoption", BM_StartUpKeysAdoption)
                ->ArgNames({"scale", "lists"})
                ->Args({scale, window})
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
        for (const int adoption : {0, 1}) {
            benchmark::RegisterBenchmark("BM_StartUpPeakMemory", BM_StartUpPeakMemory)
                ->ArgNames({"scale", "adoption"})
                ->Args({scale, adoption})
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
        for (const auto &[credentials, atStart] : {std::pair{0, 1}, {1, 1}, {0, 0}, {1, 0}}) {
            benchmark::RegisterBenchmark("BM_SynchronisationAtConnection",
                                         BM_SynchronisationAtConnection)
                ->ArgNames({"scale", "credentials", "network_at_start"})
                ->Args({scale, credentials, atStart})
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
        benchmark::RegisterBenchmark("BM_BackupRightAfterStartUp", BM_BackupRightAfterStartUp)
            ->ArgNames({"scale"})
            ->Args({scale})
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark("BM_OpenAllRequests", BM_OpenAllRequests)
            ->ArgNames({"scale"})
            ->Args({scale})
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        for (const int idleS : {1, 40}) {
            for (const int saves : {0, 1}) {
                benchmark::RegisterBenchmark("BM_QuitWhenSettled", BM_QuitWhenSettled)
                    ->ArgNames({"scale", "idle_s", "saves"})
                    ->Args({scale, idleS, saves})
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(1);
            }
        }
        for (const int delayMs : {2000, 5000, 10000}) {
            benchmark::RegisterBenchmark("BM_QuitDuringStartUp", BM_QuitDuringStartUp)
                ->ArgNames({"scale", "close_after_ms"})
                ->Args({scale, delayMs})
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
    }
}
