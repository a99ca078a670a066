#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Reader of ISO 8601 date and date-time texts:
// a date as yyyy-MM-dd or yyyyMMdd (year of 4 to 6 digits, optional sign); optionally a time
// after "T" or a space as HH, HH:mm or HH:mm:ss with an optional fraction after "." or ","
// (colons optional); optionally "Z" or an offset (+HH, +HHmm, +HH:mm), possibly after a space.
// Without a zone the result is a local time; with one it is that instant held in UTC.
// Fractions are kept to the millisecond (further digits are dropped, not rounded).
// Out-of-range parts carry over in the calendar. Empty when the text does not match.
class IsoDateTime
{
public:
    static std::optional<QDateTime> parse(const QString &text);
};
