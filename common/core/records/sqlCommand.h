#pragma once

#include <QString>
#include <QStringList>

// The pieces of a table family's SELECT, assembled in the framework's order by build():
//
// 1. conditions: `defaultConditions` (when `defaultFilters`), then `conditions` (what the
//    family's own fields ask for), then the filter text; joined by " AND ";
// 2. head: "SELECT * FROM [<table>] " when `tableOnly`, else `select` and `from`;
// 3. "WHERE <conditions> " when there are conditions;
// 4. `groupBy`;
// 5. `orderByClause` when `orderBy`.
struct sqlCommand
{
    QString table;
    QString select;
    QString from;
    QStringList defaultConditions;
    QStringList conditions;
    QString groupBy;
    QString orderByClause;

    QString build(bool defaultFilters, const QString &filter, bool orderBy, bool tableOnly) const;
};
