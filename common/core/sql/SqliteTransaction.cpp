#include "common/core/sql/SqliteTransaction.h"

#include "common/core/sql/SqliteConnection.h"

#include <QString>

SqliteTransaction::SqliteTransaction(SqliteConnection &connection, Mode mode)
    : _connection(connection)
{
    _connection.execute(mode == Mode::exclusive ? QStringLiteral("BEGIN EXCLUSIVE")
                        : mode == Mode::read    ? QStringLiteral("BEGIN DEFERRED")
                                                : QStringLiteral("BEGIN IMMEDIATE"));
}

SqliteTransaction::~SqliteTransaction()
{
    // A statement with ON CONFLICT ROLLBACK may already have ended the transaction.
    if (_committed || !_connection.inTransaction())
        return;
    try {
        _connection.execute(QStringLiteral("ROLLBACK"));
    } catch (...) {
        // Nothing more can be done from a destructor; SQLite rolls back on close anyway.
    }
}

void SqliteTransaction::commit()
{
    _connection.execute(QStringLiteral("COMMIT"));
    _committed = true;
}
