#include "common/core/database/OwnDatabaseJournal.h"

#include "common/core/sql/RowMap.h"
#include "common/core/sql/SqliteConnection.h"

#include <QDebug>

#include <exception>

namespace {

QString journalMode(SqliteConnection &connection, const QString &pragma)
{
    const QList<RowMap> rows = connection.query(pragma);
    return rows.isEmpty() ? QString() : rows.first().valueAt(0).toString();
}

bool isWal(const QString &mode)
{
    return mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
}

} // namespace

namespace OwnDatabaseJournal {

bool useWriteAheadLog(SqliteConnection &own)
{
    try {
        if (keepsWriteAheadLog(own))
            return true;
        if (isWal(journalMode(own, QStringLiteral("PRAGMA journal_mode = WAL"))))
            return true;
        qWarning() << "OwnDatabaseJournal::useWriteAheadLog => the file keeps its rollback journal";
    } catch (const std::exception &error) {
        qWarning().noquote() << "OwnDatabaseJournal::useWriteAheadLog =>" << error.what();
    }
    return false;
}

bool keepsWriteAheadLog(SqliteConnection &connection)
{
    return isWal(journalMode(connection, QStringLiteral("PRAGMA journal_mode")));
}

} // namespace OwnDatabaseJournal
