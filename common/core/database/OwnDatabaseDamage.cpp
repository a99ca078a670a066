#include "common/core/database/OwnDatabaseDamage.h"

#include "common/core/failures/OutsideFailure.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"

#include <QDebug>

#include <mutex>
#include <sqlite3.h>

namespace {

std::mutex &damagedGuard()
{
    static std::mutex guard;
    return guard;
}

// The connection found damaged; a freed one is forgotten by itself.
std::weak_ptr<SqliteConnection> &damagedConnection()
{
    static std::weak_ptr<SqliteConnection> connection;
    return connection;
}

} // namespace

namespace OwnDatabaseDamage {

void watch(const std::shared_ptr<SqliteConnection> &connection)
{
    const std::weak_ptr<SqliteConnection> watched = connection;
    connection->setOnDamage([watched] {
        if (const std::shared_ptr<SqliteConnection> damaged = watched.lock())
            foundIn(damaged);
    });
}

bool found()
{
    const std::shared_ptr<SqliteConnection> current = sqlite::database;
    const std::lock_guard lock(damagedGuard());
    const std::shared_ptr<SqliteConnection> damaged = damagedConnection().lock();
    return current && damaged == current;
}

void foundIn(const std::shared_ptr<SqliteConnection> &connection)
{
    {
        const std::lock_guard lock(damagedGuard());
        if (damagedConnection().lock() == connection)
            return;
        damagedConnection() = connection;
    }
    qWarning().noquote() << "OwnDatabaseDamage => the own database is damaged; it is no longer "
                            "written:"
                         << connection->path();
    // Straight through SQLite: this runs while a failing call is reported, and must not throw.
    if (sqlite3_exec(connection->handle(), "PRAGMA query_only = 1", nullptr, nullptr, nullptr) !=
        SQLITE_OK)
        qWarning() << "OwnDatabaseDamage => the connection could not be made read-only";
}

void foundByReader(const std::exception_ptr &failure,
                   const std::shared_ptr<SqliteConnection> &connection)
{
    if (!failure || !connection)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const SqlError &error) {
        if (error.primaryCode() == SQLITE_CORRUPT || error.primaryCode() == SQLITE_NOTADB)
            foundIn(connection);
    } catch (...) {
    }
}

bool checkWholeFile(const QString &path)
{
    try {
        const std::shared_ptr<SqliteConnection> file =
            SqliteConnection::open(path, {.readOnly = true});
        const QList<RowMap> answer = file->query(QStringLiteral("PRAGMA quick_check(1)"));
        return answer.size() != 1 || answer.first().valueAt(0).toString() != QLatin1String("ok");
    } catch (const SqlError &error) {
        return OutsideFailure::kindOf(error) == FailureKind::damaged;
    }
}

} // namespace OwnDatabaseDamage
