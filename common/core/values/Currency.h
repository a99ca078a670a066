#pragma once

#include <QString>

// Amounts: the euro with two decimals, for the whole run.
class Currency
{
public:
    static inline const QString symbol = QStringLiteral("\u20AC");
    static constexpr int decimals = 2;

    // The amount with `decimals` decimals, rounded half away from zero, never "-0.00";
    // with `addSymbol` followed by a space and the symbol; the decimal mark is
    // Culture::localDecimalSymbol() ("1234,50 €" on a French platform).
    static QString formatToString(double value, bool addSymbol = true);
    // Same with an explicit decimal count; a count outside 0..3 is replaced by 2.
    static QString formatToString(double value, int decimalCount, bool addSymbol);
};

// Rates shown as numbers with two decimals.
class Rate
{
public:
    // The value with two decimals and "." as the point ("12.50").
    static QString formatToString(double value);
};
