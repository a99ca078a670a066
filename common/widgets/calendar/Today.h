#pragma once

#include <QDateTime>

// "Now" for the calendar and the date fields: the system's local time, or a fixed moment set
// by tests and screenshots so that "today" does not move under them.
class Today
{
public:
    static QDateTime now();
    // A valid moment fixes "now"; a null one gives it back to the system clock.
    static void setFixed(const QDateTime &moment);
};

// Fixes "now" for its lifetime.
class FixedToday
{
public:
    explicit FixedToday(const QDateTime &moment) { Today::setFixed(moment); }
    ~FixedToday() { Today::setFixed({}); }
    FixedToday(const FixedToday &) = delete;
    FixedToday &operator=(const FixedToday &) = delete;
};
