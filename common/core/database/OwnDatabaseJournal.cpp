#include "common/core/database/OwnDatabaseJournal.h"

#include "common/core/sql/RowMap.h"
#include "common/core/sql/SqliteConnection.h"

#include <QDebug>

#include <chrono>
#include <exception>

namespace {

constexpr std::chrono::milliseconds switchWait{100};

QString journalMode(SqliteConnection &connection, const QString &pragma)
{
    const QList<RowMap> rows = connection.query(pragma);
    return rows.isEmpty() ? QString() : rows.first().valueAt(0).toString();
}

bool journalIsWal(const QString &mode)
{
    return mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
}

} // namespace

namespace OwnDatabaseJournal {

bool useWriteAheadLog(SqliteConnection &own)
{
    // The switch waits a moment at most for another program's lock: the window is not held.
    const std::chrono::milliseconds wait = own.busyTimeout();
    own.setBusyTimeout(switchWait);
    bool kept = false;
    try {
        kept = keepsWriteAheadLog(own) ||
               journalIsWal(journalMode(own, QStringLiteral("PRAGMA journal_mode = WAL")));
        if (!kept)
            qWarning() << "OwnDatabaseJournal::useWriteAheadLog => the file keeps its rollback "
                          "journal";
    } catch (const std::exception &error) {
        qWarning().noquote() << "OwnDatabaseJournal::useWriteAheadLog =>" << error.what();
    }
    own.setBusyTimeout(wait);
    return kept;
}

bool keepsWriteAheadLog(SqliteConnection &connection)
{
    return journalIsWal(journalMode(connection, QStringLiteral("PRAGMA journal_mode")));
}

} // namespace OwnDatabaseJournal
