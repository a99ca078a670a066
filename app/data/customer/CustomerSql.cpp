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
