#include "app/data/accounting/worker/AccountingWorkerConnections.h"

#include "app/data/accounting/link/LinkedFileState.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "common/core/sql/SqliteConnection.h"

#include <algorithm>

AccountingWorkerConnections::AccountingWorkerConnections(int parts)
    : _parts(std::clamp(parts, 1, 8))
{
    _pool.setMaxThreadCount(7);
    _pool.setExpiryTimeout(60000);
}

AccountingWorkerConnections::~AccountingWorkerConnections()
{
    _pool.waitForDone();
    close();
}

void AccountingWorkerConnections::follow(const AccountingLink &link)
{
    if (!link.connected || !link.sameFile(_link))
        close();
    _link = link;
    std::lock_guard lock(_mutex);
    for (const auto &connection : _open)
        connection->setStatementDeadline(link.deadline);
}

bool AccountingWorkerConnections::fileInPlace()
{
    if (!_link.file)
        return true;
    const std::optional<platform::FileStamp> now = LinkedFileState::stampOf(_link.path);
    if (now && now->identity == _link.file->identity)
        return true;
    close();
    return false;
}

std::shared_ptr<SqliteConnection> AccountingWorkerConnections::at(int index)
{
    const auto slot = std::size_t(index);
    {
        std::lock_guard lock(_mutex);
        if (slot < _open.size() && _open[slot])
            return _open[slot];
    }
    // Opened without holding the lock: reading the journal mode waits for the accounting
    // program's lock, and interrupt() (a newer read, on the interface thread) must not wait
    // for it meanwhile.
    std::shared_ptr<SqliteConnection> connection = SqliteConnection::open(
        _link.path, QuarvoCompta::fileOptions(true, _link.busyTimeoutMs, _link.deadline));
    // The sorter keeps the order of rows with equal keys on one thread, which the set-based
    // sums rely on.
    connection->execute(QStringLiteral("PRAGMA threads = 0"));
    bool writeAheadLog = false;
    if (index == 0) {
        const QList<RowMap> mode = connection->query(QStringLiteral("PRAGMA journal_mode"));
        writeAheadLog = !mode.isEmpty() && mode.first().valueAt(0).toString().compare(
                                               QStringLiteral("wal"), Qt::CaseInsensitive) == 0;
    }

    std::lock_guard lock(_mutex);
    if (slot >= _open.size())
        _open.resize(slot + 1);
    if (!_open[slot]) {
        _open[slot] = std::move(connection);
        if (index == 0)
            _writeAheadLog = writeAheadLog;
    }
    // The running read's flag as it is now (it may have been set while the file was opened).
    _open[slot]->setCancelFlag(_cancelled);
    return _open[slot];
}

std::shared_ptr<SqliteConnection> AccountingWorkerConnections::writer()
{
    // Worker thread only, like the link it follows; interrupt() leaves writes alone.
    if (!_writer)
        _writer = SqliteConnection::open(
            _link.path, QuarvoCompta::fileOptions(false, _link.writeBusyTimeoutMs, _link.deadline));
    return _writer;
}

int AccountingWorkerConnections::parts()
{
    at(0);
    return _writeAheadLog ? 1 : _parts.load();
}

void AccountingWorkerConnections::setParts(int parts)
{
    _parts = std::clamp(parts, 1, 8);
}

void AccountingWorkerConnections::setCancelled(const std::atomic<bool> *flag)
{
    std::lock_guard lock(_mutex);
    _cancelled = flag;
    for (const auto &connection : _open) {
        if (connection)
            connection->setCancelFlag(flag);
    }
}

void AccountingWorkerConnections::interrupt()
{
    std::lock_guard lock(_mutex);
    for (const auto &connection : _open) {
        if (connection)
            connection->interrupt();
    }
}

void AccountingWorkerConnections::close()
{
    std::vector<std::shared_ptr<SqliteConnection>> closing;
    {
        std::lock_guard lock(_mutex);
        closing.swap(_open);
        _writeAheadLog = false;
    }
    _writer.reset();
}
