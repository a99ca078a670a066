#pragma once

#include <QString>

// Formula templates of the accounting selects: SQL expressions with the markers "<SubQuery>",
// "</SubQuery>", "<Sum>" and "</Sum>", turned by text substitution into a plain expression,
// a summed one or a correlated sub-query.
struct QuarvoComptaFormula
{
    // Sum the expression: "<Sum>" becomes "ABS(SUM(" and "</Sum>" becomes "))".
    bool sum = false;
    // When not empty: "<SubQuery>" becomes "(SELECT " and "</SubQuery>" a blank, this text
    // and ")".
    QString query;
    // Appended through dbSql::alias when `alias` is true.
    bool alias = false;
    QString aliasName;

    // The expression from `templateText`: its stored amounts read as numbers
    // (QuarvoComptaAmounts::readAsNumbers), sum, then sub-query, then every marker still
    // present removed, then the alias.
    QString apply(QString templateText) const;
};
