#include "common/core/sql/SqliteOffThread.h"

#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteHeld.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <sqlite3.h>

#include <exception>

namespace {

std::exception_ptr runHolding(const SqliteConnection *connection, const std::function<void()> &job)
{
    const SqliteHeld held(connection->handle());
    const SqliteConnection::InJob inJob(*connection);
    try {
        job();
    } catch (...) {
        return std::current_exception();
    }
    return {};
}

} // namespace

QCoro::Task<void> SqliteOffThread::run(SqliteConnection &connection, std::function<void()> job)
{
    if (!sqlite3_db_mutex(connection.handle())) {
        const SqliteConnection::InJob inJob(connection);
        job();
        co_return;
    }
    // Made before the await: GCC 12 mishandles copies captured by a lambda that is a
    // temporary of an awaited expression.
    QFuture<std::exception_ptr> running =
        QtConcurrent::run(&runHolding, &connection, std::move(job));
    const std::exception_ptr failure = co_await running;
    if (failure)
        std::rethrow_exception(failure);
}
