#include "common/core/records/dbSql.h"

QString dbSql::alias(bool use, const QString &alias)
{
    if (!use || alias.isEmpty())
        return {};
    if (alias.contains(QStringLiteral(" as ")))
        return alias;
    return QStringLiteral(" as ") + alias;
}
