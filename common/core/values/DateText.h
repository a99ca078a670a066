#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The lenient date-text reader behind DataUtils::checkDate. Accepted forms:
// - day-first texts: dd/MM/yy, dd/MM/yyyy with an optional " HH:mm:ss" (also with "." or "-"
//   in place of "/"), and d/M/y with free widths (a year below 100 is in 2000-2099);
// - a slash text whose first piece has four digits is year/month/day ("2024/03/12");
// - everything else with "/" read as "-" by the ISO 8601 reader (IsoDateTime), which is how
//   the stored forms yyyy-MM-dd HH:mm:ss(.SSS) are read.
// Empty when no form applies.
class DateText
{
public:
    static std::optional<QDateTime> read(const QString &text);
};
