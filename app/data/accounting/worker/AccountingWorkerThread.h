#pragma once

#include "app/data/accounting/worker/AccountingWorkerConnections.h"
#include "app/data/accounting/worker/AccountingWorkerPending.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <functional>
#include <memory>
#include <mutex>

class AccountingReadContext;

// What a job of the worker works on.
enum class AccountingJobUse {
    // The linked file, through the worker's read-only connections, in one read transaction.
    read,
    // The linked file, through the worker's one read-write connection (the job makes its own
    // transaction).
    write,
    // Nothing of the worker's: the job opens what it needs (a file checked before it is
    // linked). Runs whether a file is linked or not.
    own,
};

// One job asked of the worker.
struct AccountingWorkerJob
{
    QString kind;
    std::shared_ptr<AccountingPendingBase> pending;
    AccountingLink link;
    AccountingJobUse use = AccountingJobUse::read;
    // Runs on the worker thread; returns what finishes the job on the interface thread.
    std::function<std::function<void()>(AccountingReadContext &)> run;
};

// The worker thread of AccountingWorker: runs the jobs (reads, writes, checks of a file) one
// after the other on its connections and answers on the interface thread through `answerTo`.
class AccountingWorkerThread
{
public:
    AccountingWorkerThread(QObject *answerTo, int parts);
    // Ends the running read and waits for the thread.
    ~AccountingWorkerThread();

    // Interface thread.
    void post(AccountingWorkerJob job);
    void follow(const AccountingLink &link);
    // Ends `pending`'s statements if it is the read running now.
    void cancel(const std::shared_ptr<AccountingPendingBase> &pending);
    void setParts(int parts) { _connections.setParts(parts); }
    int parts() const { return _connections.partsSetting(); }

private:
    // Worker thread.
    void run(const AccountingWorkerJob &job);
    // Runs the job's function as its use asks; throws what it throws.
    std::function<void()> runUse(const AccountingWorkerJob &job,
                                 std::shared_ptr<SqliteConnection> &transaction);
    void answer(const AccountingWorkerJob &job, std::function<void()> finish);

    QObject *_answerTo;
    QThread _thread;
    // Lives on the worker thread: queued calls to it run there. Deleted once the thread has
    // stopped (a deleteLater at the thread's end is dropped while the application closes).
    std::unique_ptr<QObject> _inThread;
    AccountingWorkerConnections _connections;
    std::mutex _mutex; // _running, against cancel()
    std::shared_ptr<AccountingPendingBase> _running;
};
