#pragma once

#include <QString>

#include <optional>

// Number helpers. Texts use "." as decimal point and no grouping unless a separator is given;
// rounding is always half away from zero on the shortest decimal digits (DecimalText::fixed).
class Numeric
{
public:
    // Always "." (the point of the texts made here).
    static QString getDecimalSeparator() { return QStringLiteral("."); }

    // The value has a non-zero fractional part; with `checkDigitSymbol` also when its shortest
    // text holds a point (2.0 counts). False for NaN and infinities.
    static bool asFrac(double value, bool checkDigitSymbol = false);
    // The digits after the point of the shortest text (2.5 -> "5", 2.0 -> "0"); empty when
    // that text has no point or is in exponent form.
    static QString digitExtractToString(double value);
    // The fraction digits of the shortest text, the first `digits` of them when `digits` is
    // positive, read as an integer; 0 when the value has no fractional part.
    static qint64 digitExtract(double value, int digits = 0);
    // The value truncated (not rounded) to `digits` decimals (0 or less: its integer part).
    static double formatDoubleDigits(int digits, double value);

    // The value with `decimalDigits` decimals (default Currency::decimals); with `reduce`,
    // values of 1,000 and more become thousands ("K") or millions ("M") truncated to
    // `reduceDigits` decimals. Every "." and "," becomes `separator`, and trailing "." then
    // "," are removed. Never "-0".
    static QString formatToString(const QString &separator, double value,
                                  std::optional<int> decimalDigits = std::nullopt,
                                  bool reduce = false, int reduceDigits = 1);

    // The shortest text of the value, unrounded ("2.0", "2.5", "-0.5"); with
    // `removeIfOnlyZeroDigit` "2.0" becomes "2". Exponent forms, NaN and infinities as is.
    static QString toLimitString(double value, bool removeIfOnlyZeroDigit = false);

    // The largest amount, in absolute value, that an invoice can hold.
    static constexpr double maxAmount = 999999999.99;
    // A finite amount of at most maxAmount in absolute value: one that a payment request may
    // carry ("1e309" is read as infinity, and SQLite turns NaN into NULL).
    static bool isUsableAmount(double value);

    // The integer part, plus one when there is a fractional part (the ceiling for values >= 0).
    static qint64 roundUpToInt(double value);
    // A uniformly drawn integer from 0 to `max` inclusive (0 when `max` is below 1).
    static qint64 getRandomInt(qint64 max);
};
