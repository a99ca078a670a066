#include "common/core/backup/RestoreTransaction.h"

#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteOffThread.h"

#include <QDebug>

#include <exception>
#include <utility>

RestoreTransaction::RestoreTransaction(SqliteConnection &connection)
    : _connection(connection)
{
}

RestoreTransaction::~RestoreTransaction()
{
    // The rollback clears the mark from this thread: the writes are let go first.
    releaseWrites();
    if (_open)
        rollbackNow(_connection);
}

QString RestoreTransaction::runningText()
{
    return QStringLiteral(
        "Une restauration est en cours\u00A0: attendez sa fin, puis recommencez.");
}

void RestoreTransaction::releaseWrites()
{
    if (std::exchange(_holding, false))
        _connection.releaseWrites();
}

void RestoreTransaction::setMark(SqliteConnection &connection, int mark)
{
    // A pragma takes no bound value; the mark is one of the two integers of this class.
    connection.execute(QStringLiteral("PRAGMA user_version = %1").arg(mark));
}

void RestoreTransaction::rollbackNow(SqliteConnection &connection)
{
    try {
        // SQLite may have rolled back already (a full disk, an I/O error).
        if (connection.inTransaction())
            connection.execute(QStringLiteral("ROLLBACK"));
        setMark(connection, 0);
    } catch (const std::exception &error) {
        qWarning().noquote() << "**ERROR (RestoreTransaction.rollback) =>" << error.what();
    }
}

QCoro::Task<void> RestoreTransaction::begin()
{
    // Held before the transaction begins: the interface thread may run anything while the
    // job's end is on its way back to it.
    _connection.holdWrites(runningText());
    _holding = true;
    try {
        co_await SqliteOffThread::run(_connection, [this] {
            setMark(_connection, runningMark);
            _connection.execute(QStringLiteral("BEGIN IMMEDIATE"));
            _open = true;
        });
    } catch (...) {
        if (!_open)
            releaseWrites();
        throw;
    }
}

QCoro::Task<void> RestoreTransaction::commit()
{
    co_await SqliteOffThread::run(_connection, [this] {
        setMark(_connection, 0);
        _connection.execute(QStringLiteral("COMMIT"));
        _open = false;
    });
    releaseWrites();
}

QCoro::Task<void> RestoreTransaction::rollback()
{
    _open = false;
    try {
        co_await SqliteOffThread::run(_connection, [this] { rollbackNow(_connection); });
    } catch (const std::exception &error) {
        qWarning().noquote() << "**ERROR (RestoreTransaction.rollback) =>" << error.what();
    }
    releaseWrites();
}

bool RestoreTransaction::undoInterrupted(SqliteConnection &connection)
{
    const QList<RowMap> version = connection.query(QStringLiteral("PRAGMA user_version"));
    if (version.isEmpty() || version.first().valueAt(0).toInt() != runningMark)
        return false;
    setMark(connection, 0);
    return true;
}
