#include "common/widgets/input/date/DateFieldEntry.h"

#include "common/core/values/Date.h"
#include "common/core/values/Strings.h"
#include "common/core/values/Validator.h"
#include "common/widgets/calendar/Today.h"

#include <algorithm>

DateFieldEntry::DateFieldEntry(QDateTime date)
{
    setDate(std::move(date));
}

void DateFieldEntry::setDate(QDateTime date)
{
    // The field always shows a date: callers pass the current one when they have none.
    _date = date.isValid() ? std::move(date) : Today::now();
    endEntry();
}

int DateFieldEntry::part(Part part) const
{
    switch (part) {
    case Part::day:
        return day();
    case Part::month:
        return month();
    default:
        return year();
    }
}

QString DateFieldEntry::filtered(Part part, const QString &text)
{
    const int limit = maxDigits(part);
    int length = 0;
    while (length < text.size() && length < limit && text.at(length).isDigit() &&
           text.at(length).unicode() < 128)
        ++length;
    return text.left(length);
}

void DateFieldEntry::store(QDate day)
{
    _date = QDateTime(day, QTime(0, 0));
}

bool DateFieldEntry::setDay(int day)
{
    if (day < 1 || day > Date::getDaysInMonth(month(), year()))
        return false;
    store(QDate(year(), month(), day));
    return true;
}

bool DateFieldEntry::setMonth(int month)
{
    if (month < 1 || month > 12)
        return false;
    const int last = Date::getDaysInMonth(month, year());
    store(QDate(year(), month, std::min(day(), last)));
    return true;
}

bool DateFieldEntry::setYear(int year)
{
    if (year < minYear || year > maxYear)
        return false;
    const int last = Date::getDaysInMonth(month(), year);
    store(QDate(year, month(), std::min(day(), last)));
    return true;
}

bool DateFieldEntry::increment(Part part)
{
    switch (part) {
    case Part::day: {
        const int last = Date::getDaysInMonth(month(), year());
        return setDay(day() >= last ? 1 : day() + 1);
    }
    case Part::month:
        return setMonth(month() >= 12 ? 1 : month() + 1);
    default:
        return year() < maxYear && setYear(year() + 1);
    }
}

bool DateFieldEntry::decrement(Part part)
{
    switch (part) {
    case Part::day:
        return setDay(day() <= 1 ? Date::getDaysInMonth(month(), year()) : day() - 1);
    case Part::month:
        return setMonth(month() <= 1 ? 12 : month() - 1);
    default:
        return year() > minYear && setYear(year() - 1);
    }
}

DateFieldEntry::Typed DateFieldEntry::typed(Part part, const QString &text)
{
    if (!Strings::isNumeric(text))
        return Typed::ignored;
    if (!_entryStart)
        _entryStart = _date;
    const int number = static_cast<int>(Validator::intFromString(text));
    bool applied = false;
    switch (part) {
    case Part::day:
        applied = setDay(number);
        break;
    case Part::month:
        applied = setMonth(number);
        break;
    case Part::year:
        applied = setYear(number);
        break;
    }
    if (applied)
        return Typed::applied;
    if (part != Part::year && text.size() >= 2) {
        _date = *_entryStart;
        endEntry();
        return Typed::reverted;
    }
    return Typed::ignored;
}
