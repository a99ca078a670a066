#include "app/data/accounting/QuarvoComptaCommand.h"

#include "common/core/values/StringExtension.h"

void QuarvoComptaCommand::addCondition(const QString &condition)
{
    if (condition.isEmpty())
        return;
    conditions += StringExtension::sqlAndIfEmpty(conditions) + condition;
}

QString QuarvoComptaCommand::build(bool orderBy, bool tableOnly) const
{
    QString sql = tableOnly ? QStringLiteral("SELECT * ") : select;
    sql += u' ';
    sql += tableOnly ? QStringLiteral("FROM [") + table + QStringLiteral("] ") : from;
    sql += u' ';
    if (!conditions.isEmpty())
        sql += QStringLiteral("WHERE ") + conditions + u' ';
    sql += QStringLiteral(" GROUP BY [") + table + QStringLiteral("].[Id] ");
    if (orderBy)
        sql += orderby;
    return sql;
}
