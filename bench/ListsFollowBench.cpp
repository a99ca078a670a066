// What the open lists cost the writes of the application, in the whole window: the dashboard as
// home page (its three request lists), the request list dialog on "Tout" and the customer list
// dialog over it, beside the same writes with no window nor list ("lists:0"), in the same run.
// The own database holds 5 000 customers, 10 000 requests and 30 000 lines (argument 1) or ten
// times as many (argument 10), linked to an accounting file of as many customers and invoices
// (three lines each). The writes:
// - BM_BackupNothingToRelink, BM_BackupRelinkingEveryRow: a backup as the menu runs it, with
//   every link right, or after every customer's, request's and line's user file changed;
// - BM_RestoreCustomers: the restore of 30 000 other customers;
// - BM_SyncInTransactionsOfTen: 1 000 requests' statuses written ten a transaction, as the
//   synchronisation stores each search answer, the event loop turning between them as it does
//   while the next answer is awaited;
// - BM_OneTransactionOverAllRequests: one statement over every request;
// - BM_DashboardRefreshAfterSync: the dashboard's refresh that follows a synchronisation (its
//   1 000 requests' statuses written ten a transaction first, not timed), with the whole window
//   as the application runs it, or (lists:0) the same refresh of the dashboard's data alone.
// Each reports, from its start until every list has read again what was written:
// "longest_wait_ms" (the longest time the event loop did not turn; for the one statement, from
// its end on), "longest_busy_ms" (the longest processor time of the interface thread between
// two turns), "interface_cpu_ms" (the interface thread's processor time) and "total_ms".
//
// Run with TZ=:/etc/localtime on Linux (as the host does), or glibc reads the time zone file
// for every local date.

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/backup/BackupControler.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/screens/customer/list/QuarvoComptaCustomerList.h"
#include "app/screens/customer/list/ShowQuarvoComptaCustomerListDialog.h"
#include "app/screens/dashboard/DashboardDatas.h"
#include "app/screens/dashboard/DashboardRefresher.h"
#include "app/screens/dashboard/MainView.h"
#include "app/screens/dashboard/RequestPanel.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "app/screens/paymentrequest/list/ShowPaymentRequestListDialog.h"
#include "app/shell/MyApp.h"
#include "bench/ListsFollowSavesBench.h"
#include "bench/ListsFollowStartUpBench.h"
#include "bench/support/BenchBackupControler.h"
#include "bench/support/BenchDatabases.h"
#include "bench/support/BenchOwnRows.h"
#include "bench/support/BenchStallWatch.h"
#include "common/core/backup/BackupFile.h"
#include "common/core/database/StoreSchema.h"
#include "common/core/sql/SqlText.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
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
#include <QTemporaryDir>

#include <QCoroTask>
#include <QCoroTimer>
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int restoredCustomers = 30000;

// The files every session of one scale starts from, made once: the accounting file, and the
// backup of 30 000 customers that the restore reads (made from a database of its own).
class Templates
{
public:
    static Templates &of(int scale)
    {
        static std::map<int, std::unique_ptr<Templates>> made;
        std::unique_ptr<Templates> &templates = made[scale];
        if (!templates)
            templates.reset(new Templates(scale));
        return *templates;
    }
    static QString restoreFile()
    {
        static const QString path = makeRestoreFile();
        return path;
    }

    BenchOwnRows rows;
    QString accountingPath;

private:
    explicit Templates(int scale)
        : rows{.customers = 5000 * scale, .requests = 10000 * scale, .lines = 30000 * scale}
    {
        accountingPath = folder().filePath(QStringLiteral("compta-%1.db").arg(scale));
        AccountingDbBuilder accounting(accountingPath);
        AccountingBulk::generate(
            accounting,
            {.invoices = rows.requests, .linesPerInvoice = 3, .customers = rows.customers});
    }
    static QTemporaryDir &folder()
    {
        static QTemporaryDir dir;
        return dir;
    }
    // A backup of 30 000 customers whose GUIDs no session holds: all of them are new rows there.
    static QString makeRestoreFile()
    {
        const QString accounting = folder().filePath(QStringLiteral("compta-restore.db"));
        openGeneratedAccountingFile(
            accounting, {.invoices = 1, .linesPerInvoice = 1, .customers = restoredCustomers});
        const auto own = openOwnDatabase(folder().filePath(QStringLiteral("restore-own.db")));
        StoreSchema::createMissingTables(*own);
        own->executeScript(benchOwnRowsScript({.customers = restoredCustomers,
                                               .requests = 0,
                                               .lines = 0,
                                               .customerKeyTag = QStringLiteral("dddd")}));
        const QString path = folder().filePath(QStringLiteral("customers.json"));
        FakeFileDialogService dialogs;
        dialogs.choices = {path};
        if (!QCoro::waitFor(
                benchBackupControler(&dialogs)->backup(QStringLiteral("customers.json"), {})))
            qFatal("the customers' backup failed");
        sqlite::database.reset();
        AccountingFileLink::unlink();
        return path;
    }
};

// One scale's data, with the whole window open on it (`lists`) or with no window: the own
// database and the accounting file linked. Kept from one benchmark to the next of the same
// scale and kind.
class Session
{
public:
    static Session &of(int scale, bool lists)
    {
        std::unique_ptr<Session> &session = current();
        if (!session || session->_scale != scale || session->_lists != lists) {
            session.reset();
            session.reset(new Session(scale, lists));
        }
        return *session;
    }
    // Closes the last session, while the application still runs.
    static void close() { current().reset(); }
    ~Session()
    {
        if (_lists)
            Pages::popUntilRoot(&_harness->host().window());
        catchUp();
        _harness.reset();
        sqlite::database.reset();
        AccountingFileLink::unlink();
    }

    // Runs the event loop until every list has read again what was written.
    void catchUp() const
    {
        QApplication::processEvents();
        while (!caughtUp())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    QString backupPath() const { return _dir.filePath(QStringLiteral("backup.json")); }
    bool ready() const { return _ready; }
    // The dashboard of the whole window; none without the window.
    MainView *dashboard() const { return _dashboard; }

private:
    static std::unique_ptr<Session> &current()
    {
        static std::unique_ptr<Session> session;
        return session;
    }

    Session(int scale, bool lists)
        : _scale(scale)
        , _lists(lists)
    {
        const Templates &templates = Templates::of(scale);
        const QString script = benchOwnRowsScript(templates.rows);
        if (!lists) {
            const auto own = openOwnDatabase(_dir.filePath(QStringLiteral("quarvo_desk.db")));
            StoreSchema::createMissingTables(*own);
            own->executeScript(script);
            const QString accounting = _dir.filePath(QStringLiteral("rozurorad.db"));
            QFile::copy(templates.accountingPath, accounting);
            AccountingFileLink::link(accounting);
            _ready = true;
            return;
        }
        AppHarness::Options options;
        options.accountingFile = false;
        options.ownDatabase = [script] { sqlite::connection().executeScript(script); };
        _harness = std::make_unique<AppHarness>(options);
        QDir().mkpath(QFileInfo(_harness->defaultAccountingPath()).absolutePath());
        QFile::copy(templates.accountingPath, _harness->defaultAccountingPath());
        MyApp &app = _harness->start();
        AppHarness::waitUntil(
            [&] {
                _dashboard = AppHarness::dashboardOf(app);
                return _dashboard && _dashboard->refresher().endedCount() >= 1 &&
                       !_dashboard->refresher().isRunning() && panelsLoaded();
            },
            600000);
        QWidget *window = &_harness->host().window();
        _dialogs.push_back(
            ShowPaymentRequestListDialog(window, RequestStatus::all).then([](ModalDialogReturn) {
            }));
        AppHarness::waitUntil(
            [&] {
                _requests = ModalRoute::top() ? ModalRoute::top()->findChild<PaymentRequestList *>()
                                              : nullptr;
                return _requests && _requests->isLoaded();
            },
            600000);
        _dialogs.push_back(
            ShowQuarvoComptaCustomerListDialog(window).then([](ModalDialogReturn) {}));
        AppHarness::waitUntil(
            [&] {
                _customers = ModalRoute::top()
                                 ? ModalRoute::top()->findChild<QuarvoComptaCustomerList *>()
                                 : nullptr;
                return _customers && _customers->isLoaded();
            },
            600000);
        if (_dashboard)
            settle();
        _ready = _dashboard && _requests && _customers && panelsLoaded() &&
                 _requests->dataSet().length() == templates.rows.requests;
    }

    // The start-up's last refreshes of the dashboard (the synchronisation that follows the
    // connection asks for one more, which reads the lists again once it ends) are over before
    // any write is measured: no refresh runs nor ends for a few turns of the shell's timer.
    void settle()
    {
        int ended = -1;
        while (_dashboard->refresher().isRunning() ||
               ended != _dashboard->refresher().endedCount()) {
            ended = _dashboard->refresher().endedCount();
            QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(2000)));
        }
        catchUp();
    }

    bool panelsLoaded() const
    {
        for (RequestPanel *panel : _dashboard->panels()) {
            const auto *list = qobject_cast<PaymentRequestList *>(panel->list());
            if (!list || !list->isLoaded())
                return false;
        }
        return true;
    }
    bool caughtUp() const
    {
        if (!_lists)
            return true;
        bool caughtUp = _requests->followsCaughtUp() && _customers->followsCaughtUp() &&
                        !_dashboard->refresher().isRunning();
        for (RequestPanel *panel : _dashboard->panels())
            caughtUp =
                caughtUp && qobject_cast<PaymentRequestList *>(panel->list())->followsCaughtUp();
        return caughtUp;
    }

    int _scale;
    bool _lists;
    bool _ready = false;
    QTemporaryDir _dir;
    std::unique_ptr<AppHarness> _harness;
    MainView *_dashboard = nullptr;
    PaymentRequestList *_requests = nullptr;
    QuarvoComptaCustomerList *_customers = nullptr;
    std::vector<QCoro::Task<>> _dialogs;
};

// What one kind of write costs, measured over its iterations (the longest, the mean).
class Measure
{
public:
    explicit Measure(const Session &session)
        : _session(session)
    {
    }
    // Times `write` to the moment every list has caught up; the waits are watched from the
    // start, or from `watchFrom` when `write` calls it (after a long statement of its own).
    void time(const std::function<void(const std::function<void()> &watchFrom)> &write)
    {
        std::optional<StallWatch> watch(std::in_place);
        QElapsedTimer clock;
        clock.start();
        const double cpu = threadCpuMs();
        write([&watch] { watch.emplace(); });
        _session.catchUp();
        _total += double(clock.nsecsElapsed()) / 1e6;
        _cpu += threadCpuMs() - cpu;
        _wait = std::max(_wait, double(watch->longestMs()));
        _busy = std::max(_busy, watch->longestBusyMs());
        ++_runs;
    }
    void report(benchmark::State &state) const
    {
        const double runs = std::max(_runs, 1);
        state.counters["total_ms"] = _total / runs;
        state.counters["interface_cpu_ms"] = _cpu / runs;
        state.counters["longest_wait_ms"] = _wait;
        state.counters["longest_busy_ms"] = _busy;
    }

private:
    const Session &_session;
    double _total = 0;
    double _cpu = 0;
    double _wait = 0;
    double _busy = 0;
    int _runs = 0;
};

// The session of the benchmark's arguments (scale, lists), or none when it could not start.
Session *sessionFor(benchmark::State &state)
{
    Session &session = Session::of(int(state.range(0)), state.range(1) != 0);
    if (!session.ready()) {
        state.SkipWithError("the window or its lists did not open");
        return nullptr;
    }
    return &session;
}

bool backupOnce(const Session &session)
{
    FakeFileDialogService dialogs;
    dialogs.choices = {session.backupPath()};
    return QCoro::waitFor(
        benchBackupControler(&dialogs)->backup(QStringLiteral("backup.json"), {}));
}

void BM_BackupNothingToRelink(benchmark::State &state)
{
    Session *session = sessionFor(state);
    if (!session)
        return;
    // The links made right first.
    backupOnce(*session);
    session->catchUp();
    Measure measure(*session);
    for (auto _ : state) {
        measure.time([&](const auto &) {
            if (!backupOnce(*session))
                state.SkipWithError("backup failed");
        });
    }
    measure.report(state);
}

void BM_BackupRelinkingEveryRow(benchmark::State &state)
{
    Session *session = sessionFor(state);
    if (!session)
        return;
    SqliteConnection &own = sqlite::connection();
    Measure measure(*session);
    for (auto _ : state) {
        state.PauseTiming();
        for (const char *table : {"CUSTOMER", "PAYMENT_REQUEST", "PAYMENT_REQUEST_DETAIL"})
            own.execute(QStringLiteral("UPDATE [%1] SET [IdFile] = 0").arg(QLatin1String(table)));
        session->catchUp();
        state.ResumeTiming();
        measure.time([&](const auto &) {
            if (!backupOnce(*session))
                state.SkipWithError("backup failed");
        });
    }
    measure.report(state);
}

void BM_RestoreCustomers(benchmark::State &state)
{
    Session *session = sessionFor(state);
    if (!session)
        return;
    const QString file = Templates::restoreFile();
    SqliteConnection &own = sqlite::connection();
    Measure measure(*session);
    for (auto _ : state) {
        state.PauseTiming();
        own.execute(QStringLiteral("DELETE FROM [CUSTOMER] WHERE [IdKey] LIKE '%-dddd-%'"));
        session->catchUp();
        state.ResumeTiming();
        measure.time([&](const auto &) {
            BackupFile::Checked checked = QCoro::waitFor(
                BackupFile::loadAndCheckWithHeader(file, {}, QStringLiteral("quarvo_desk")));
            if (!checked.accepted() ||
                !QCoro::waitFor(benchBackupControler(nullptr)->restore(false, checked.document)))
                state.SkipWithError("restore failed");
        });
    }
    measure.report(state);
}

// The statuses of requests 1 to 1 000 written as the synchronisation stores its answers: ten a
// transaction, each after an answer awaited (the event loop turning for a millisecond).
void writeSyncAnswers(const QString &status)
{
    for (int from = 1; from <= 1000; from += 10) {
        QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(1)));
        PaymentRequestDataSet answered;
        answered.filter = QStringLiteral("[PAYMENT_REQUEST].[Id] BETWEEN ? AND ?");
        answered.filterArguments = {from, from + 9};
        answered.fill();
        for (PaymentRequestModel &row : answered.rows()) {
            row.StatusCode = status;
            row.StatusLabel = QStringLiteral("Statut ") + status;
            row.state = sqlDataSetStates::update;
        }
        answered.post();
    }
}

void BM_SyncInTransactionsOfTen(benchmark::State &state)
{
    Session *session = sessionFor(state);
    if (!session)
        return;
    Measure measure(*session);
    int round = 0;
    for (auto _ : state) {
        // Paid requests back to "sent" and again to "paid": each round moves the rows between
        // the dashboard's lists.
        const QString status = ++round % 2 ? QStringLiteral("20") : QStringLiteral("70");
        measure.time([&](const auto &) { writeSyncAnswers(status); });
    }
    measure.report(state);
}

// The refresh the application asks for once a synchronisation has stored its answers; the
// writes are made and followed first, untimed.
void BM_DashboardRefreshAfterSync(benchmark::State &state)
{
    Session *session = sessionFor(state);
    if (!session)
        return;
    // Without the window: the dashboard's data alone, refreshed as the dashboard does.
    std::unique_ptr<DashboardDatas> alone;
    if (!session->dashboard()) {
        alone = std::make_unique<DashboardDatas>();
        alone->panelGroups = {RequestStatus::prepare, RequestStatus::sent, RequestStatus::paid};
    }
    Measure measure(*session);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        writeSyncAnswers(++round % 2 ? QStringLiteral("20") : QStringLiteral("70"));
        session->catchUp();
        state.ResumeTiming();
        measure.time([&](const auto &) {
            if (alone) {
                if (!QCoro::waitFor(alone->updateDatas()))
                    state.SkipWithError("the refresh failed");
                return;
            }
            DashboardRefresher &refresher = session->dashboard()->refresher();
            const int ended = refresher.endedCount();
            QCoro::waitFor(refresher.requestAndWait());
            if (refresher.endedCount() <= ended)
                state.SkipWithError("no refresh ran");
        });
    }
    measure.report(state);
}

// One statement over every request (a status label written to all).
void BM_OneTransactionOverAllRequests(benchmark::State &state)
{
    Session *session = sessionFor(state);
    if (!session)
        return;
    SqliteConnection &own = sqlite::connection();
    Measure measure(*session);
    double writeMs = 0;
    int round = 0;
    for (auto _ : state) {
        const QString label = QStringLiteral("Relu %1").arg(++round);
        measure.time([&](const auto &watchFrom) {
            QElapsedTimer clock;
            clock.start();
            own.execute(QStringLiteral("UPDATE [PAYMENT_REQUEST] SET [StatusLabel] = ?"), {label});
            writeMs += double(clock.nsecsElapsed()) / 1e6;
            watchFrom();
        });
    }
    measure.report(state);
    state.counters["write_ms"] =
        writeMs / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication application(argc, argv);
    if (const int code = runStartUpChildIfAsked(argc, argv); code >= 0)
        return code;
    // Made before any session: it takes the application's connection for a while.
    Templates::restoreFile();
    // The start-ups first: each opens and closes its own window.
    registerStartUpBenchmarks();
    registerSavesBenchmarks();
    const struct
    {
        const char *name;
        void (*run)(benchmark::State &);
    } writes[] = {
        {"BM_BackupNothingToRelink", BM_BackupNothingToRelink},
        {"BM_BackupRelinkingEveryRow", BM_BackupRelinkingEveryRow},
        {"BM_RestoreCustomers", BM_RestoreCustomers},
        {"BM_SyncInTransactionsOfTen", BM_SyncInTransactionsOfTen},
        {"BM_OneTransactionOverAllRequests", BM_OneTransactionOverAllRequests},
        {"BM_DashboardRefreshAfterSync", BM_DashboardRefreshAfterSync},
    };
    // The writes of one scale and kind of session follow each other: each session opens once.
    for (const int scale : {1, 10}) {
        for (const int lists : {0, 1}) {
            for (const auto &write : writes) {
                benchmark::RegisterBenchmark(write.name, write.run)
                    ->ArgNames({"scale", "lists"})
                    ->Args({scale, lists})
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(scale == 1 ? 3 : 1);
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Session::close();
    return 0;
}
