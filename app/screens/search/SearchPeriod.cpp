/*
 * Holds a search period to maxDays by moving whichever date was not just set, and words the
 * notice.
 */
#include "app/screens/search/SearchPeriod.h"

#include "common/core/values/Date.h"

SearchPeriod SearchPeriod::lastDays(const QDateTime &now)
{
    return {Date::add(now, -maxDays), now};
}

qint64 SearchPeriod::days() const
{
    return Date::getDaysBetweenDates(begin, end);
}

SearchPeriod::Moved SearchPeriod::setBegin(const QDateTime &date)
{
    begin = date;
    // With begin 1 March, end 31 March counts 30 and stays; 1 April counts 31 and is pulled back.
    if (days() <= maxDays)
        return Moved::none;
    end = Date::add(begin, maxDays);
    return Moved::end;
}

SearchPeriod::Moved SearchPeriod::setEnd(const QDateTime &date)
{
    end = date;
    if (days() <= maxDays)
        return Moved::none;
    begin = Date::add(end, -maxDays);
    return Moved::begin;
}

QString SearchPeriod::movedMessage(Moved moved)
{
    // Spells out 30, so it must follow maxDays; `none` would read as "de fin".
    return QStringLiteral("La période sélectionnée est supérieure à 30 jours. La date ") +
           (moved == Moved::begin ? QStringLiteral("de début") : QStringLiteral("de fin")) +
           QStringLiteral(" de période a été modifiée à 30 jours.");
}
