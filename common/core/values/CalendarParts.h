#pragma once

#include <QDate>
#include <QTime>

#include <optional>

// A calendar day and time of day built from parts that may be out of range; the excess
// carries over as on a calendar (month 13 is January of the next year, 31 February is
// 2 or 3 March, 24:00 is midnight of the next day). Empty when the year cannot be held
// (year 0, or parts so large that the date leaves the calendar).
struct CalendarParts
{
    QDate date;
    QTime time;

    static std::optional<CalendarParts> carry(int year, int month, int day, int hour = 0,
                                              int minute = 0, int second = 0, int msec = 0);
};
