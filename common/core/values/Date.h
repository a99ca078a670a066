#pragma once

#include "common/core/values/CompareOperators.h"

#include <QDateTime>
#include <QString>

// Calendar helpers over local date-times. A null QDateTime stands for "no date".
// A "date without time" is the same calendar day at 00:00:00.000 in the same time zone.
class Date
{
public:
    // 1 January 1856, 00:00 local time: the default of dates that must read as none.
    static QDateTime minValue();

    // The local date-time of the parts; a day, month or year of -1 gives the current local
    // date-time; out-of-range parts carry over in the calendar (31/02/2024 is 2 March 2024).
    static QDateTime get(int day, int month, int year, int hour = 0, int minute = 0,
                         int second = 0);
    static QDateTime getWithOutTime(const QDateTime &date);

    // Calendar arithmetic (years, then months, then days); the result is a date without time.
    // A month step keeps the day when the target month has it, else its last day; a year
    // step from 29 February lands on 1 March. Null stays null.
    static QDateTime add(const QDateTime &date, int day = 0, int month = 0, int year = 0);
    static QDateTime dec(const QDateTime &date, int days) { return add(date, -days); }

    // True when either date is null; unless `withTime` both are reduced to their day first.
    static bool compare(const QDateTime &first, CompareOperators op, const QDateTime &second,
                        bool withTime = false);

    // 28 to 31 for months 1 to 12 (Gregorian leap years), 0 for any other month number.
    static int getDaysInMonth(int month, int year);
    static QDateTime getFirstDayOfMonth(int year, int month);
    static QDateTime getLastDayOfMonth(int year, int month);
    static int getFirstMonthOfQuarter(int quarter) { return 3 * quarter - 2; }
    static int getFirstMonthOfSemester(int semester) { return 6 * semester - 5; }

    // The French month name ("Février"); with `length` 1 to 8 its first `length` letters of
    // the name padded to nine ("Jui" for June and July), trailing spaces removed. Empty
    // outside 1..12.
    static QString getMonthName(int month, int length = -1);
    // The first letter of the French day name, 1 = Monday ("L") to 7 = Sunday ("D");
    // empty outside 1..7.
    static QString getDaysName(int day);
    // Calendar days from the first date's day to the second's (negative when earlier).
    static qint64 getDaysBetweenDates(const QDateTime &first, const QDateTime &second);

    // Day, abbreviated month name and year in the order and language the application speaks
    // ("12 mars 2024" in French, whatever the platform's locale); "null" for a null date.
    static QString getLocalString(const QDateTime &date);
    // "dd/MM/yyyy", or "dd/MM/yyyy HH:mm" (24-hour clock) with `withTime`; empty for null.
    static QString toStringFormat(const QDateTime &date, bool withTime = false);
};
