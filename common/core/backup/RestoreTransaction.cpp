#include "common/core/backup/RestoreTransaction.h"

#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteOffThread.h"

#include <QDebug>

#include <exception>

RestoreTransaction::RestoreTransaction(SqliteConnection &connection)
    : _connection(connection)
{
}

RestoreTransaction::~RestoreTransaction()
{
    if (_open)
        rollbackNow(_connection);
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
    co_await SqliteOffThread::run(_connection, [this] {
        setMark(_connection, runningMark);
        _connection.execute(QStringLiteral("BEGIN IMMEDIATE"));
        _open = true;
    });
}

QCoro::Task<void> RestoreTransaction::commit()
{
    co_await SqliteOffThread::run(_connection, [this] {
        setMark(_connection, 0);
        _connection.execute(QStringLiteral("COMMIT"));
        _open = false;
    });
}

QCoro::Task<void> RestoreTransaction::rollback()
{
    _open = false;
    try {
        co_await SqliteOffThread::run(_connection, [this] { rollbackNow(_connection); });
    } catch (const std::exception &error) {
        qWarning().noquote() << "**ERROR (RestoreTransaction.rollback) =>" << error.what();
    }
}

bool RestoreTransaction::undoInterrupted(SqliteConnection &connection)
{
    const QList<RowMap> version = connection.query(QStringLiteral("PRAGMA user_version"));
    if (version.isEmpty() || version.first().valueAt(0).toInt() != runningMark)
        return false;
    setMark(connection, 0);
    return true;
}
