#include "common/core/sql/SqliteOffThread.h"

#include "common/core/sql/SqliteConnection.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <sqlite3.h>

#include <exception>

namespace {

std::exception_ptr runHolding(sqlite3_mutex *mutex, const std::function<void()> &job)
{
    sqlite3_mutex_enter(mutex);
    std::exception_ptr failure;
    try {
        job();
    } catch (...) {
        failure = std::current_exception();
    }
    sqlite3_mutex_leave(mutex);
    return failure;
}

} // namespace

QCoro::Task<void> SqliteOffThread::run(SqliteConnection &connection, std::function<void()> job)
{
    sqlite3_mutex *mutex = sqlite3_db_mutex(connection.handle());
    if (!mutex) {
        job();
        co_return;
    }
    // Made before the await: GCC 12 mishandles copies captured by a lambda that is a
    // temporary of an awaited expression.
    QFuture<std::exception_ptr> running = QtConcurrent::run(&runHolding, mutex, std::move(job));
    const std::exception_ptr failure = co_await running;
    if (failure)
        std::rethrow_exception(failure);
}
