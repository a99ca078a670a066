#pragma once

#include <QString>

// Decimal texts of doubles, independent of the locale: "." as decimal point, no grouping.
// Every number and amount formatter goes through `fixed`, so rounding is the same everywhere.
class DecimalText
{
public:
    // The shortest text that reads back as the same double: "2.0", "0.1", "-0.5", "1e+21",
    // "1.5e-7", "NaN", "Infinity", "-Infinity" (exponent form outside 1e-6 <= |v| < 1e21).
    static QString shortest(double value);

    // The shortest round-trip digits without exponent ("2", "-0.5", "0.0000001");
    // "NaN", "Infinity", "-Infinity" for the non-finite values.
    static QString shortestFixed(double value);

    // The value with exactly `decimals` decimals (0 = no point), rounded half away from zero
    // on its shortest round-trip decimal digits (0.125 -> "0.13", 1.005 -> "1.01"). A result
    // that is zero never carries a "-". NaN gives "NaN", infinities "Infinity"/"-Infinity".
    // A negative `decimals` counts as 0.
    static QString fixed(double value, int decimals);
};
