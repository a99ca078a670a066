/*
 * Builds the fragments of a CUSTOMER selection around the one table name `t`, and command()
 * gathers them into the sqlCommand that CustomerUtils::getListAsync turns into SQL text.
 */
#include "app/data/customer/CustomerSql.h"

QString CustomerSql::select()
{
    return QStringLiteral("SELECT DISTINCT ") + t + QStringLiteral(".*");
}

QString CustomerSql::from()
{
    return QStringLiteral("FROM [") + t + u']';
}

QString CustomerSql::orderby()
{
    return QStringLiteral("ORDER BY [") + t + QStringLiteral("].[LastName], [") + t +
           QStringLiteral("].[FirstName]");
}

QString CustomerSql::notDeleted()
{
    return u'[' + t + QStringLiteral("].[Deleted]=0");
}

sqlCommand CustomerSql::command(bool grouped)
{
    // Ungrouped, the group clause is an empty string; the order clause is set either way.
    return {
        .table = t,
        .select = select(),
        .from = from(),
        .defaultConditions = {notDeleted()},
        .groupBy =
            grouped ? QStringLiteral("GROUP BY [") + t + QStringLiteral("].[Id]") : QString(),
        .orderByClause = orderby(),
    };
}
