#include "common/core/values/CalendarParts.h"

namespace {
constexpr qint64 kMsecsPerDay = 86'400'000;
}

std::optional<CalendarParts> CalendarParts::carry(int year, int month, int day, int hour,
                                                  int minute, int second, int msec)
{
    const qint64 totalMsecs = ((qint64(hour) * 60 + minute) * 60 + second) * 1000 + msec;
    qint64 extraDays = totalMsecs / kMsecsPerDay;
    qint64 msecOfDay = totalMsecs % kMsecsPerDay;
    if (msecOfDay < 0) {
        msecOfDay += kMsecsPerDay;
        --extraDays;
    }
    const QDate first(year, 1, 1);
    if (!first.isValid())
        return std::nullopt;
    const QDate date = first.addMonths(month - 1).addDays(qint64(day) - 1 + extraDays);
    if (!date.isValid())
        return std::nullopt;
    return CalendarParts{date, QTime::fromMSecsSinceStartOfDay(int(msecOfDay))};
}
