#include "common/core/sql/SqliteSavepoint.h"

#include "common/core/sql/SqliteConnection.h"

SqliteSavepoint::SqliteSavepoint(SqliteConnection &connection, const QString &name)
    : _connection(connection)
    , _name(name)
{
    _connection.execute(QStringLiteral("SAVEPOINT ") + _name);
}

SqliteSavepoint::~SqliteSavepoint()
{
    if (_released)
        return;
    try {
        _connection.execute(QStringLiteral("ROLLBACK TO ") + _name);
        _connection.execute(QStringLiteral("RELEASE ") + _name);
    } catch (...) {
        // SQLite may have ended the transaction itself after a failure; nothing is left to undo.
    }
}

void SqliteSavepoint::release()
{
    _connection.execute(QStringLiteral("RELEASE ") + _name);
    _released = true;
}
