/*
 * Opens several read-only connections to one database file on a pool thread, optionally starts a
 * read transaction on each in a single job, and lends them out. take() keeps one connection apart
 * and puts the others in a free list guarded by a mutex. lend() blocks until that list has an
 * entry, and the lease's destructor puts the connection back and wakes a waiter.
 */
#include "common/core/backup/BackupSnapshot.h"

#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteOffThread.h"

#include <QFuture>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

namespace {

using Connections = std::vector<std::shared_ptr<SqliteConnection>>;

// What the opening thread made: the connections, or why there are none.
struct Opened
{
    Connections connections;
    std::exception_ptr failure;
};

// All or nothing: a failure on the third connection drops the first two. The exception travels as
// a value, and take() throws it again in the awaiting coroutine.
Opened openReaders(const QString &path, int count)
{
    Opened opened;
    try {
        for (int index = 0; index < count; ++index)
            opened.connections.push_back(SqliteConnection::open(path, {.readOnly = true}));
    } catch (...) {
        opened.connections.clear();
        opened.failure = std::current_exception();
    }
    return opened;
}

} // namespace

QThreadPool &BackupSnapshot::workers()
{
    static QThreadPool *const pool = [] {
        auto *made = new QThreadPool;
        // 8 threads give 7 workers; a single one still gives 1.
        made->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        return made;
    }();
    return *pool;
}

QCoro::Task<std::shared_ptr<BackupSnapshot>>
BackupSnapshot::take(std::shared_ptr<SqliteConnection> application, bool holdOneState)
{
    std::shared_ptr<BackupSnapshot> snapshot(new BackupSnapshot);
    // Made before the await (GCC 12 mishandles a lambda made inside an awaited expression).
    QFuture<Opened> opening =
        QtConcurrent::run(&openReaders, application->path(), workers().maxThreadCount() + 1);
    // This stays in the coroutine's frame across the next await, so the job below may refer to it.
    Opened opened = co_await opening;
    if (opened.failure)
        std::rethrow_exception(opened.failure);
    if (holdOneState) {
        // Each transaction begins at its first read. While the job holds the application's
        // connection no commit can come between two of them.
        std::function<void()> begin = [&opened] {
            for (const std::shared_ptr<SqliteConnection> &connection : opened.connections) {
                connection->execute(QStringLiteral("BEGIN"));
                // A plain BEGIN takes no snapshot in SQLite; this read does.
                connection->query(QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 1"));
            }
        };
        co_await SqliteOffThread::run(*application, std::move(begin));
    }
    snapshot->_holdsOneState = holdOneState;
    // At least two connections were asked for, so one is left to lend after this.
    snapshot->_own = opened.connections.back();
    opened.connections.pop_back();
    snapshot->_free = std::move(opened.connections);
    co_return snapshot;
}

BackupSnapshot::~BackupSnapshot() = default;

BackupSnapshot::Lease BackupSnapshot::lend()
{
    std::unique_lock lock(_mutex);
    // The condition is tested again after each wake-up, since a wait may end without a return.
    // After close() the list is empty, and a call waits until an outstanding lease ends.
    _returned.wait(lock, [this] { return !_free.empty(); });
    std::shared_ptr<SqliteConnection> connection = std::move(_free.back());
    _free.pop_back();
    return Lease(this, std::move(connection));
}

void BackupSnapshot::close()
{
    // Declared outside the locked block, so the connections are released after the mutex is free.
    std::vector<std::shared_ptr<SqliteConnection>> closed;
    {
        const std::lock_guard lock(_mutex);
        closed.swap(_free);
    }
    _own.reset();
}

void BackupSnapshot::giveBack(std::shared_ptr<SqliteConnection> connection)
{
    {
        const std::lock_guard lock(_mutex);
        _free.push_back(std::move(connection));
    }
    // One returned connection can serve one waiter, so one is woken, after the lock is released.
    _returned.notify_one();
}

BackupSnapshot::Lease::Lease(BackupSnapshot *snapshot, std::shared_ptr<SqliteConnection> connection)
    : _snapshot(snapshot)
    , _connection(std::move(connection))
{
}

// The source loses its snapshot pointer, so only one of the two leases returns the connection.
BackupSnapshot::Lease::Lease(Lease &&other) noexcept
    : _snapshot(std::exchange(other._snapshot, nullptr))
    , _connection(std::move(other._connection))
{
}

BackupSnapshot::Lease::~Lease()
{
    if (_snapshot && _connection)
        _snapshot->giveBack(std::move(_connection));
}
