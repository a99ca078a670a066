#include "common/core/sql/SqliteRowChanges.h"

#include "common/core/sql/SqliteConnection.h"

#include <QHash>

#include <utility>

struct SqliteRowChanges::State
{
    mutable std::mutex mutex;
    bool paused = false;
    // By table name in upper case, as SQL names them without regard to case.
    QHash<QString, QSet<qint64>> written;
};

SqliteRowChanges::SqliteRowChanges(SqliteConnection &connection, const QStringList &tables)
    : _connection(connection)
    , _state(std::make_unique<State>())
{
    for (const QString &table : tables)
        _state->written.insert(table.toUpper(), {});
    State *watched = _state.get();
    _observer = _connection.addWriteObserver({.onRow = [watched](const char *table, qint64 rowId) {
        const std::lock_guard lock(watched->mutex);
        if (watched->paused)
            return;
        const auto found = watched->written.find(QString::fromUtf8(table).toUpper());
        if (found != watched->written.end())
            found->insert(rowId);
    }});
}

SqliteRowChanges::~SqliteRowChanges()
{
    _connection.removeWriteObserver(_observer);
}

QList<qint64> SqliteRowChanges::take(const QString &table)
{
    QSet<qint64> taken;
    {
        const std::lock_guard lock(_state->mutex);
        const auto found = _state->written.find(table.toUpper());
        if (found != _state->written.end())
            taken = std::exchange(*found, {});
    }
    return {taken.cbegin(), taken.cend()};
}

qsizetype SqliteRowChanges::pending(const QString &table) const
{
    const std::lock_guard lock(_state->mutex);
    return _state->written.value(table.toUpper()).size();
}

void SqliteRowChanges::pause(bool paused)
{
    const std::lock_guard lock(_state->mutex);
    _state->paused = paused;
}
