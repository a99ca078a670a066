#pragma once

#include <QDateTime>
#include <QString>

// Builders of SQL conditions.
class sqliteExpression
{
public:
    // "strftime('%Y%m%d', <column>)+0 <operator> yyyyMMdd": compares the day of a stored
    // date with the day of `date` (local calendar); times are ignored and a missing date
    // matches neither bound. `column` and `op` are program texts ("[T].[C]", ">=").
    static QString dateCompare(const QString &column, const QString &op, const QDateTime &date);
};
