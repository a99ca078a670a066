#pragma once

#include <QDateTime>
#include <QString>

// Text conversions that never fail: an unreadable text gives the stated default.
class Validator
{
public:
    // The integer the whole text spells: optional sign, surrounding white space, "0x" for
    // hexadecimal; outside the 64-bit range or unreadable gives `defaultValue`.
    static qint64 intFromString(const QString &text, qint64 defaultValue = 0);
    // The real the whole text spells in decimal or exponent notation ("NaN", "Infinity"
    // with optional sign included, surrounding white space allowed); when the platform's
    // decimal symbol is "," every "," is read as "." first. Unreadable gives `defaultValue`.
    static double doubleFromString(const QString &text, double defaultValue = 0);
    // True when the upper-cased text is "TRUE", "OUI", "VRAI" or "1".
    static bool boolFromString(const QString &text);
    // The date-time an ISO 8601 text spells (see IsoDateTime), else the current local time.
    static QDateTime datetimeFromString(const QString &text);

    static qint64 intCheck(qint64 number) { return number; }
    static double doubleCheck(double number) { return number; }
};
