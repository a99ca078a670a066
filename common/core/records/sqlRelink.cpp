#include "common/core/records/sqlRelink.h"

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
    std::vector<std::pair<qint64, QVariant>> changes;
    for (const Row &row : rows) {
        QVariant next = value(row.source, row.target);
        if (next != row.target)
            changes.emplace_back(row.id, std::move(next));
    }
    if (changes.empty())
        return int(rows.size());

    // Only the rows whose link changes are written (and stamped): a stamp on every row would
    // rewrite every page of the table, and its indexes, at each backup.
    SqliteConnection &db = sqlite::connection(connection);
    const QString quotedTable = u'[' + table + u']';
    SqliteSavepoint savepoint(db, QStringLiteral("sqlRelink"));
    SqliteStatement update(
        db, stampModDate
                ? QStringLiteral("UPDATE %1 SET [%2] = ?, [ModDate] = ? WHERE [Id] = ?")
                      .arg(quotedTable, target)
                : QStringLiteral("UPDATE %1 SET [%2] = ? WHERE [Id] = ?").arg(quotedTable, target));
    const QVariant stamp =
        stampModDate ? QVariant(sqlite::dateTimeToSqliteString(QDateTime::currentDateTime()))
                     : QVariant();
    for (const auto &[id, next] : changes) {
        update.reset();
        if (stampModDate)
            update.bindAll({next, stamp, id});
        else
            update.bindAll({next, id});
        while (update.step()) {
        }
    }
    savepoint.release();
    return int(rows.size());
}
