#include "app/data/accounting/worker/AccountingWorkerThread.h"

#include "app/data/accounting/worker/AccountingReadContext.h"
#include "common/core/failures/OutsideFailure.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqliteConnection.h"

#include <QDebug>

#include <sqlite3.h>

namespace {

void diagnostic(const QString &kind, const QString &error)
{
    qWarning().noquote() << QStringLiteral("**ERROR (AccountingWorker.%1) => ").arg(kind) + error;
}

} // namespace

AccountingWorkerThread::AccountingWorkerThread(QObject *answerTo, int parts)
    : _answerTo(answerTo)
    , _connections(parts)
{
    _thread.setObjectName(QStringLiteral("AccountingWorker"));
    _inThread = std::make_unique<QObject>();
    _inThread->moveToThread(&_thread);
    _thread.start();
}

AccountingWorkerThread::~AccountingWorkerThread()
{
    {
        std::lock_guard lock(_mutex);
        if (_running)
            _running->cancelled = true;
    }
    _connections.interrupt();
    _thread.quit();
    _thread.wait();
    _inThread.reset();
}

void AccountingWorkerThread::post(AccountingWorkerJob job)
{
    QMetaObject::invokeMethod(
        _inThread.get(), [this, job = std::move(job)] { run(job); }, Qt::QueuedConnection);
}

void AccountingWorkerThread::follow(const AccountingLink &link)
{
    QMetaObject::invokeMethod(
        _inThread.get(), [this, link] { _connections.follow(link); }, Qt::QueuedConnection);
}

void AccountingWorkerThread::cancel(const std::shared_ptr<AccountingPendingBase> &pending)
{
    std::lock_guard lock(_mutex);
    // Only the read that runs now: the next one clears the interruption when it starts its
    // first statement, as SQLite does when no statement is running.
    if (_running == pending)
        _connections.interrupt();
}

void AccountingWorkerThread::run(const AccountingWorkerJob &job)
{
    // Superseded before it started: its awaiter has its answer already.
    if (job.pending->cancelled)
        return;
    {
        std::lock_guard lock(_mutex);
        _running = job.pending;
    }
    if (job.use != AccountingJobUse::own)
        _connections.follow(job.link);
    _connections.setCancelled(&job.pending->cancelled);

    std::function<void()> finish;
    AccountingReadStatus status = AccountingReadStatus::done;
    FailureKind failure = FailureKind::unexpected;
    QString error;
    std::shared_ptr<SqliteConnection> transaction;
    try {
        // Another file renamed over the linked one since the link examined it: told as the
        // accounting program holding its file (it is saving it), until it is linked anew.
        if (job.use != AccountingJobUse::own && !_connections.fileInPlace())
            throw SqlError(SQLITE_BUSY,
                           QStringLiteral("the accounting file was replaced since it was linked"));
        finish = runUse(job, transaction);
    } catch (const AccountingReadCancelled &) {
        status = AccountingReadStatus::superseded;
    } catch (const SqlError &sqlError) {
        error = QString::fromUtf8(sqlError.what());
        failure = OutsideFailure::kindOfSqlite(sqlError.code());
        if (job.pending->cancelled)
            status = AccountingReadStatus::superseded;
        else if (sqlError.primaryCode() == SQLITE_INTERRUPT)
            status = AccountingReadStatus::deadline;
        else
            status = AccountingReadStatus::failed;
    } catch (const std::exception &other) {
        error = QString::fromUtf8(other.what());
        status = AccountingReadStatus::failed;
    }
    if (transaction && transaction->inTransaction()) {
        try {
            // A read commits nothing; a write that did not commit is undone.
            transaction->execute(job.use == AccountingJobUse::read ? QStringLiteral("COMMIT")
                                                                   : QStringLiteral("ROLLBACK"));
        } catch (const std::exception &) {
            // Nothing to keep.
        }
    }
    _connections.setCancelled(nullptr);
    {
        std::lock_guard lock(_mutex);
        _running.reset();
    }
    if (finish) {
        answer(job, std::move(finish));
        return;
    }
    answer(job, [pending = job.pending, kind = job.kind, status, failure, error] {
        if (pending->finishNeutral(status, error, failure) &&
            status != AccountingReadStatus::superseded)
            diagnostic(kind, error);
    });
}

std::function<void()> AccountingWorkerThread::runUse(const AccountingWorkerJob &job,
                                                     std::shared_ptr<SqliteConnection> &transaction)
{
    AccountingReadContext context(_connections);
    switch (job.use) {
    case AccountingJobUse::read:
        transaction = context.connection();
        // One read transaction for every statement of the read.
        transaction->execute(QStringLiteral("BEGIN"));
        break;
    case AccountingJobUse::write:
        // Rolled back when the job ends without committing.
        transaction = _connections.writer();
        break;
    case AccountingJobUse::own:
        break;
    }
    return job.run(context);
}

void AccountingWorkerThread::answer(const AccountingWorkerJob &job, std::function<void()> finish)
{
    if (!_answerTo)
        return;
    QMetaObject::invokeMethod(
        _answerTo,
        [pending = job.pending, finish = std::move(finish)] {
            finish();
            pending->resume();
        },
        Qt::QueuedConnection);
}
