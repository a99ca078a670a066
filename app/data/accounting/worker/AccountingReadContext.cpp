#include "app/data/accounting/worker/AccountingReadContext.h"

#include "app/data/accounting/worker/AccountingWorkerConnections.h"
#include "common/core/sql/SqliteConnection.h"

#include <QThreadPool>

#include <algorithm>
#include <exception>
#include <latch>
#include <mutex>
#include <vector>

namespace {

// Starts a read transaction on `connection` and takes its shared lock now: while one
// connection holds it, no writer can commit, so connections that start theirs meanwhile
// read the same state.
void holdRead(SqliteConnection &connection)
{
    if (!connection.inTransaction())
        connection.execute(QStringLiteral("BEGIN"));
    connection.query(QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 1"));
}

void endRead(SqliteConnection &connection)
{
    if (!connection.inTransaction())
        return;
    try {
        connection.execute(QStringLiteral("COMMIT"));
    } catch (const std::exception &) {
        // Only a read transaction: nothing to keep or lose.
    }
}

} // namespace

AccountingReadContext::AccountingReadContext(AccountingWorkerConnections &connections)
    : _connections(connections)
{
}

std::shared_ptr<SqliteConnection> AccountingReadContext::connection()
{
    return _connections.at(0);
}

std::shared_ptr<SqliteConnection> AccountingReadContext::writer()
{
    return _connections.writer();
}

int AccountingReadContext::parts() const
{
    return _connections.parts();
}

void AccountingReadContext::parallel(
    int count, const std::function<void(int, const std::shared_ptr<SqliteConnection> &)> &part)
{
    count = std::clamp(count, 1, parts());
    std::vector<std::shared_ptr<SqliteConnection>> connections;
    for (int index = 0; index < count; ++index)
        connections.push_back(_connections.at(index));
    holdRead(*connections[0]);
    if (count == 1) {
        part(0, connections[0]);
        return;
    }

    std::mutex mutex;
    std::exception_ptr firstError;
    const auto runPart = [&](int index) {
        try {
            part(index, connections[std::size_t(index)]);
        } catch (...) {
            bool first = false;
            {
                std::lock_guard lock(mutex);
                first = !firstError;
                if (first)
                    firstError = std::current_exception();
            }
            // The others have nothing left to do.
            if (first)
                _connections.interrupt();
        }
    };
    std::latch done(count - 1);
    int started = 1;
    try {
        for (; started < count; ++started) {
            holdRead(*connections[std::size_t(started)]);
            _connections.pool().start([&, index = started] {
                runPart(index);
                done.count_down();
            });
        }
    } catch (...) {
        // A connection that cannot start its read: the parts already started end first.
        std::lock_guard lock(mutex);
        if (!firstError)
            firstError = std::current_exception();
    }
    if (started == count)
        runPart(0);
    else
        _connections.interrupt();
    // Parts never started count as done.
    for (int index = started; index < count; ++index)
        done.count_down();
    done.wait();
    for (int index = 1; index < count; ++index)
        endRead(*connections[std::size_t(index)]);
    if (firstError)
        std::rethrow_exception(firstError);
}

bool AccountingReadContext::cancelled() const
{
    const std::atomic<bool> *flag = _connections.cancelled();
    return flag && flag->load();
}

void AccountingReadContext::throwIfCancelled() const
{
    if (cancelled())
        throw AccountingReadCancelled();
}
