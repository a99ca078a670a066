#include "common/core/records/sqlRelink.h"

#include "common/core/sql/SqliteSavepoint.h"
#include "common/core/sql/SqliteStatement.h"
#include "common/core/sql/sqlite.h"

#include <QDateTime>

#include <utility>
#include <vector>

int sqlRelink::run(const std::function<QVariant(const QVariant &, const QVariant &)> &value,
                   SqliteConnection *connection) const
{
    SqliteConnection &db = sqlite::connection(connection);
    const QString quotedTable = u'[' + table + u']';
    std::vector<std::pair<qint64, QVariant>> changes;
    int rows = 0;
    db.query(QStringLiteral("SELECT [Id], [%1], [%2] FROM %3").arg(source, target, quotedTable), {},
             [&](const RowMap &row) {
                 ++rows;
                 const QVariant current = row.valueAt(2);
                 QVariant next = value(row.valueAt(1), current);
                 if (next != current)
                     changes.emplace_back(row.valueAt(0).toLongLong(), std::move(next));
             });
    if (changes.empty())
        return rows;

    // Only the rows whose link changes are written (and stamped): a stamp on every row would
    // rewrite every page of the table, and its indexes, at each backup.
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
    return rows;
}
