#pragma once

#include <QString>

#include <array>

// Calendar periods of the date pickers; the index (0 to 3) is what settings store.
enum class YearPeriods { month, quarter, semester, year };

inline constexpr std::array<YearPeriods, 4> allYearPeriods = {
    YearPeriods::month, YearPeriods::quarter, YearPeriods::semester, YearPeriods::year};

// "YearPeriods." followed by the value's name.
inline QString toString(YearPeriods period)
{
    switch (period) {
    case YearPeriods::month:
        return QStringLiteral("YearPeriods.month");
    case YearPeriods::quarter:
        return QStringLiteral("YearPeriods.quarter");
    case YearPeriods::semester:
        return QStringLiteral("YearPeriods.semester");
    case YearPeriods::year:
        return QStringLiteral("YearPeriods.year");
    }
    return {};
}
