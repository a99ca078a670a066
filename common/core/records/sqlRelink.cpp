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
    if (changes.empty() && !stampModDate)
        return rows;

    SqliteSavepoint savepoint(db, QStringLiteral("sqlRelink"));
    if (stampModDate) {
        // Every row at once: the stamp does not depend on the row.
        db.execute(QStringLiteral("UPDATE %1 SET [ModDate] = ?").arg(quotedTable),
                   {sqlite::dateTimeToSqliteString(QDateTime::currentDateTime())});
    }
    if (!changes.empty()) {
        SqliteStatement update(
            db, QStringLiteral("UPDATE %1 SET [%2] = ? WHERE [Id] = ?").arg(quotedTable, target));
        for (const auto &[id, next] : changes) {
            update.reset();
            update.bindAll({next, id});
            while (update.step()) {
            }
        }
    }
    savepoint.release();
    return rows;
}
