#include "app/data/schema/StoredRowChanges.h"

#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"

#include <QByteArray>
#include <QHash>
#include <QSet>

#include <mutex>
#include <utility>

// What the hooks gather on the writing thread, handed to the interface thread.
struct StoredRowChanges::Watch
{
    std::weak_ptr<SqliteConnection> connection;
    int observer = -1;

    std::mutex mutex;
    // Written, or emptied, by a transaction still open.
    QHash<QByteArray, QSet<qint64>> pending;
    QSet<QByteArray> pendingEmptied;
    // Written, or emptied, by transactions that ended, not told yet.
    QHash<QByteArray, QSet<qint64>> ended;
    QSet<QByteArray> endedEmptied;
    bool telling = false;
    // Rows written by table (as the hooks name it), told or not.
    QHash<QByteArray, quint64> writes;
};

namespace {

// The NotTold guards living on this thread.
thread_local int notToldOnThisThread = 0;

} // namespace

StoredRowChanges::NotTold::NotTold()
{
    ++notToldOnThisThread;
}

StoredRowChanges::NotTold::~NotTold()
{
    --notToldOnThisThread;
}

StoredRowChanges &StoredRowChanges::instance()
{
    static StoredRowChanges changes;
    return changes;
}

void StoredRowChanges::follow()
{
    StoredRowChanges &changes = instance();
    const std::shared_ptr<SqliteConnection> &current = sqlite::database;
    if (!current)
        return;
    if (changes._watch && changes._watch->connection.lock() == current)
        return;
    if (changes._watch) {
        if (const std::shared_ptr<SqliteConnection> earlier = changes._watch->connection.lock())
            earlier->removeWriteObserver(changes._watch->observer);
    }
    auto watch = std::make_shared<Watch>();
    watch->connection = current;
    // The hooks hold the watch, not the notifier's member: a watch replaced meanwhile is
    // still theirs until it is removed.
    const auto onRow = [watch](const char *table, qint64 rowId) {
        const std::lock_guard lock(watch->mutex);
        const QByteArray name(table);
        ++watch->writes[name];
        if (notToldOnThisThread == 0)
            watch->pending[name].insert(rowId);
    };
    const auto onEmptied = [watch](const char *table) {
        const std::lock_guard lock(watch->mutex);
        const QByteArray name(table);
        ++watch->writes[name];
        // Rows written before it are gone with it.
        watch->pending.remove(name);
        watch->pendingEmptied.insert(name);
    };
    const auto onEnd = [watch] {
        const std::lock_guard lock(watch->mutex);
        if (watch->pending.isEmpty() && watch->pendingEmptied.isEmpty())
            return;
        for (const QByteArray &table : std::as_const(watch->pendingEmptied)) {
            watch->ended.remove(table);
            watch->endedEmptied.insert(table);
        }
        watch->pendingEmptied.clear();
        for (auto table = watch->pending.cbegin(); table != watch->pending.cend(); ++table)
            watch->ended[table.key()].unite(table.value());
        watch->pending.clear();
        if (std::exchange(watch->telling, true))
            return;
        // The writer may be another thread, and may still hold the connection: the rows are
        // told from the interface thread's event loop.
        QMetaObject::invokeMethod(
            &instance(), [] { instance().tell(); }, Qt::QueuedConnection);
    };
    watch->observer =
        current->addWriteObserver({.onRow = onRow, .onEmptied = onEmptied, .onEnd = onEnd});
    changes._watch = std::move(watch);
}

std::optional<quint64> StoredRowChanges::writesOf(const QString &table)
{
    const std::shared_ptr<Watch> &watch = instance()._watch;
    if (!watch || !sqlite::database || watch->connection.lock() != sqlite::database)
        return std::nullopt;
    const std::lock_guard lock(watch->mutex);
    quint64 written = 0;
    for (auto it = watch->writes.cbegin(); it != watch->writes.cend(); ++it) {
        if (QString::fromUtf8(it.key()).compare(table, Qt::CaseInsensitive) == 0)
            written += it.value();
    }
    return written;
}

void StoredRowChanges::tell()
{
    if (!_watch)
        return;
    QHash<QByteArray, QSet<qint64>> ended;
    QSet<QByteArray> emptiedTables;
    {
        const std::lock_guard lock(_watch->mutex);
        ended = std::exchange(_watch->ended, {});
        emptiedTables = std::exchange(_watch->endedEmptied, {});
        _watch->telling = false;
    }
    ++_toldCount;
    for (const QByteArray &table : std::as_const(emptiedTables))
        emit emptied(QString::fromUtf8(table).toUpper());
    for (auto table = ended.cbegin(); table != ended.cend(); ++table) {
        const QList<qint64> ids(table.value().cbegin(), table.value().cend());
        emit written(QString::fromUtf8(table.key()).toUpper(), ids);
    }
}
