#include "common/core/attributes/dbobjectFamily.h"

#include "common/core/records/sqlColumnValue.h"
#include "common/core/records/sqlCommand.h"
#include "common/core/sql/sqlite.h"

namespace dbobjectJson {

void Row::add(const char *name, QVariant value)
{
    add(QString::fromLatin1(name), std::move(value));
}

void Row::add(const QString &name, QVariant value)
{
    _names.append(name);
    _values.append(std::move(value));
}

void addHead(Row &row, bool addId, qint64 id, const QString &idKey)
{
    if (addId)
        row.add("Id", QString::number(id));
    row.add("IdKey", idKey);
}

QString dateText(const std::optional<QDateTime> &date)
{
    if (!date || !date->isValid())
        return QStringLiteral("null");
    return sqlite::dateTimeToSqliteString(*date);
}

QVariant idOrGuid(qint64 id, const QString &guid)
{
    if (!guid.isEmpty())
        return guid;
    return id;
}

QString text(const Row &row)
{
    return sqlColumnValue::jsonText(row.map());
}

} // namespace dbobjectJson

namespace dbobjectSql {

QString command(const QString &table, const QString &select, const QString &from,
                const QStringList &conditions, bool defaultFilters, const QString &filter,
                bool orderBy, bool tableOnly)
{
    const sqlCommand command{
        .table = table,
        .select = select,
        .from = from,
        .defaultConditions = conditions,
        .orderByClause = orderById(table),
    };
    return command.build(defaultFilters, filter, orderBy, tableOnly);
}

QString orderById(const QString &table)
{
    return QStringLiteral("ORDER BY [") + table + QStringLiteral("].[Id] ");
}

QString notDeleted(const QString &table)
{
    return u'[' + table + QStringLiteral("].[Deleted] = 0");
}

} // namespace dbobjectSql
