#pragma once

#include <QString>

// The SELECT text of an accounting family, assembled the same way for every table T:
// the select part, " ", the from part, " ", "WHERE <conditions> " when there are conditions,
// " GROUP BY [T].[Id] ", and the ORDER BY part when `orderBy`. With `tableOnly` the select
// and from parts are "SELECT * " and "FROM [T] ".
struct QuarvoComptaCommand
{
    QString table;
    QString select;
    QString from;
    QString orderby;
    // Conditions so far, joined by " AND ".
    QString conditions;

    // Appends `condition` with " AND " in front when there are conditions already.
    void addCondition(const QString &condition);
    QString build(bool orderBy, bool tableOnly) const;
};
