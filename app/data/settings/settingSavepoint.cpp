#include "app/data/settings/settingSavepoint.h"

#include "common/core/sql/SqliteConnection.h"

namespace {

const QString name = QStringLiteral("setting_data");

} // namespace

settingSavepoint::settingSavepoint(SqliteConnection &connection)
    : _connection(connection)
{
    _connection.execute(QStringLiteral("SAVEPOINT ") + name);
}

settingSavepoint::~settingSavepoint()
{
    if (_released)
        return;
    try {
        _connection.execute(QStringLiteral("ROLLBACK TO ") + name);
        _connection.execute(QStringLiteral("RELEASE ") + name);
    } catch (...) {
        // SQLite may have ended the transaction itself after a failure; nothing is left to undo.
    }
}

void settingSavepoint::release()
{
    _connection.execute(QStringLiteral("RELEASE ") + name);
    _released = true;
}
