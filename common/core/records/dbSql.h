#pragma once

#include <QString>

// Small pieces of SQL text for the select builders.
class dbSql
{
public:
    // "" when `use` is false or `alias` is empty; `alias` itself when it already holds " as ";
    // else " as " followed by `alias`.
    static QString alias(bool use, const QString &alias);
};
