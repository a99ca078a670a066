#pragma once

#include <QDateTime>
#include <QVariant>

#include <optional>

// Lenient readers of loosely typed values (SQLite columns, JSON backups, URSSAF answers).
// A missing, null or mistyped value gives a neutral default, never an error.
class DataUtils
{
public:
    // A text as is; anything else gives the empty text.
    static QString checkString(const QVariant &value);
    // An integer as is; a text read by Validator::intFromString; anything else `defaultValue`.
    static qint64 checkInt(const QVariant &value, qint64 defaultValue = 0);
    // A number as real; a text with "," read as "."; anything else `defaultValue`.
    static double checkDouble(const QVariant &value, double defaultValue = 0);
    // A number as real; a text read leniently (default 0); anything else -1.
    static double checkNum(const QVariant &value);
    // A boolean as is; integer 1; a text "TRUE", "OUI", "VRAI" or "1" in any case.
    static bool checkBool(const QVariant &value);
    // A date as is; a text read by the lenient date-text rules; anything else `defaultValue`,
    // or the current local date-time when no default is given.
    static QDateTime checkDate(const QVariant &value,
                               const std::optional<QDateTime> &defaultValue = std::nullopt);
};
