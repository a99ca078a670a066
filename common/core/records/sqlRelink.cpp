#include "common/core/records/sqlRelink.h"

#include "common/core/sql/SqlText.h"
#include "common/core/sql/SqliteHeld.h"
#include "common/core/sql/SqliteSavepoint.h"
#include "common/core/sql/SqliteStatement.h"
#include "common/core/sql/sqlite.h"

#include <QDateTime>

#include <utility>
#include <vector>

QString sqlRelink::selectText(const QString &moreColumns) const
{
    return QStringLiteral("SELECT [Id], [%1], [%2]%3 FROM [%4]")
        .arg(source, target, moreColumns.isEmpty() ? QString() : QStringLiteral(", ") + moreColumns,
             table);
}

int sqlRelink::run(const Value &value, SqliteConnection *connection) const
{
    SqliteConnection &db = sqlite::connection(connection);
    Rows rows;
    {
        SqliteStatement select(db, selectText());
        // Every row of the table: the connection held throughout, its calls then cost no lock.
        const SqliteHeld held(db.handle());
        while (select.step())
            rows.push_back({select.value(0).toLongLong(), select.value(1), select.value(2)});
    }
    return write(rows, value, &db);
}

int sqlRelink::write(const Rows &rows, const Value &value, SqliteConnection *connection) const
{
    writeChanges(changes(rows, value), connection);
    return int(rows.size());
}

std::vector<sqlRelink::Change> sqlRelink::changes(const Rows &rows, const Value &value) const
{
    std::vector<Change> changed;
    for (const Row &row : rows) {
        QVariant next = value(row.source, row.target);
        if (next != row.target)
            changed.push_back({row.id, row.target, std::move(next)});
    }
    return changed;
}

int sqlRelink::writeChanges(std::span<const Change> changes, SqliteConnection *connection) const
{
    std::size_t handled = 0;
    return writeSome(changes, nullptr, connection, handled);
}

std::size_t sqlRelink::writeChangesWhile(std::span<const Change> changes,
                                         const std::function<bool()> &more,
                                         SqliteConnection *connection) const
{
    std::size_t handled = 0;
    writeSome(changes, &more, connection, handled);
    return handled;
}

int sqlRelink::writeSome(std::span<const Change> changes, const std::function<bool()> *more,
                         SqliteConnection *connection, std::size_t &handled) const
{
    handled = 0;
    if (changes.empty())
        return 0;
    // Only the rows whose link changes are written (and stamped): a stamp on every row would
    // rewrite every page of the table, and its indexes, at each backup.
    SqliteConnection &db = sqlite::connection(connection);
    const QString quotedTable = u'[' + table + u']';
    SqliteSavepoint savepoint(db, QStringLiteral("sqlRelink"));
    SqliteStatement update(
        db, stampModDate ? QStringLiteral("UPDATE %1 SET [%2] = ?, [ModDate] = ? WHERE [Id] = ? "
                                          "AND [%2] IS ?")
                               .arg(quotedTable, target)
                         : QStringLiteral("UPDATE %1 SET [%2] = ? WHERE [Id] = ? AND [%2] IS ?")
                               .arg(quotedTable, target));
    const QVariant stamp =
        stampModDate ? QVariant(sqlite::dateTimeToSqliteString(QDateTime::currentDateTime()))
                     : QVariant();
    int written = 0;
    std::size_t done = 0;
    for (const Change &change : changes) {
        if (done > 0 && more && !(*more)())
            break;
        update.reset();
        if (stampModDate)
            update.bindAll({change.next, stamp, change.id, change.target});
        else
            update.bindAll({change.next, change.id, change.target});
        while (update.step()) {
        }
        written += db.changes();
        ++done;
    }
    savepoint.release();
    handled = done;
    return written;
}

sqlRelink::Rows sqlRelink::readRows(const QList<qint64> &ids, SqliteConnection *connection) const
{
    Rows rows;
    if (ids.isEmpty())
        return rows;
    SqliteConnection &db = sqlite::connection(connection);
    SqliteStatement select(db, selectText() + QStringLiteral(" WHERE ") +
                                   SqlText::inIdList(QStringLiteral("[Id]")));
    select.bindAll({SqlText::idList(ids)});
    while (select.step())
        rows.push_back({select.value(0).toLongLong(), select.value(1), select.value(2)});
    return rows;
}
