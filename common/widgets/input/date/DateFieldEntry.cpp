/*
 * Holds a date and, beside it, the texts of the three boxes while someone types. typed() fills the
 * missing parts from the date held, lets judge() weigh all three together and stores the day as
 * soon as they make one; finish() judges again, this time accepting nothing unfinished. `_date`
 * survives entries that make no date, and `_notADate` alone decides whether date() shows it. The
 * arrow steps therefore drop the typed parts first and start from that last date.
 */
#include "common/widgets/input/date/DateFieldEntry.h"

#include "common/core/values/Date.h"
#include "common/widgets/calendar/Today.h"

#include <algorithm>

namespace {

bool asciiDigits(const QString &text)
{
    // The empty test matters, as all_of is true for an empty range.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

std::size_t indexOf(DateFieldEntry::Part part)
{
    // The order day, month, year of the enum is also the order in which `_typed` is filled.
    return static_cast<std::size_t>(part);
}

} // namespace

DateFieldEntry::DateFieldEntry(QDateTime date)
{
    setDate(std::move(date));
}

void DateFieldEntry::setDate(QDateTime date)
{
    // The field always shows a date: callers pass the current one when they have none.
    _date = date.isValid() ? std::move(date) : Today::now();
    _typed.reset();
    _refused.clear();
    _notADate = false;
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

QString DateFieldEntry::partText(Part part) const
{
    if (_typed)
        return (*_typed)[indexOf(part)];
    return QString::number(this->part(part));
}

QString DateFieldEntry::typedText() const
{
    if (!_refused.isEmpty())
        return _refused;
    return partText(Part::day) + u'/' + partText(Part::month) + u'/' + partText(Part::year);
}

QString DateFieldEntry::faultText() const
{
    if (!_notADate)
        return {};
    // A day that exists in a year outside the field's range is told as such.
    const QString yearText = partText(Part::year);
    // "12/05/1899" exists, so the message names the allowed years; "31/02/1957" does not, and gets
    // the plain message. Empty boxes, as refuse() leaves them, fail the digit test and get the
    // plain one too.
    if (asciiDigits(partText(Part::day)) && asciiDigits(partText(Part::month)) &&
        yearText.size() == 4 && asciiDigits(yearText) &&
        QDate::isValid(yearText.toInt(), partText(Part::month).toInt(),
                       partText(Part::day).toInt()))
        return QStringLiteral("Année entre %1 et %2").arg(minYear).arg(maxYear);
    return QStringLiteral("Ce n'est pas une date");
}

QString DateFieldEntry::filtered(const QString &text)
{
    QString kept = text;
    kept.removeIf([](QChar c) { return c < QLatin1Char('0') || c > QLatin1Char('9'); });
    return kept;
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
    // 31 January 2023 moved to month 2 is stored as 28 February. The 31 is not remembered, so a
    // further step gives 28 March.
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

bool DateFieldEntry::dropTypedParts()
{
    // `_date` is untouched, so clearing the flag brings the last date back. The result tells the
    // caller that date() went from invalid to valid.
    const bool wasNotADate = _notADate;
    _typed.reset();
    _refused.clear();
    _notADate = false;
    return wasNotADate;
}

bool DateFieldEntry::increment(Part part)
{
    const bool wasNotADate = dropTypedParts();
    bool stepped = false;
    switch (part) {
    case Part::day: {
        const int last = Date::getDaysInMonth(month(), year());
        stepped = setDay(day() >= last ? 1 : day() + 1);
        break;
    }
    case Part::month:
        stepped = setMonth(month() >= 12 ? 1 : month() + 1);
        break;
    default:
        stepped = year() < maxYear && setYear(year() + 1);
        break;
    }
    // At 2100 a year step moves nothing, yet the result is true if the step dropped parts that
    // made no date, since a date is held again.
    return stepped || wasNotADate;
}

bool DateFieldEntry::decrement(Part part)
{
    const bool wasNotADate = dropTypedParts();
    bool stepped = false;
    switch (part) {
    case Part::day:
        stepped = setDay(day() <= 1 ? Date::getDaysInMonth(month(), year()) : day() - 1);
        break;
    case Part::month:
        stepped = setMonth(month() <= 1 ? 12 : month() - 1);
        break;
    default:
        stepped = year() > minYear && setYear(year() - 1);
        break;
    }
    return stepped || wasNotADate;
}

DateFieldEntry::Judged DateFieldEntry::judge(bool final) const
{
    // `_typed` must be set: callers fill it or check it first.
    const QString &day = (*_typed)[indexOf(Part::day)];
    const QString &month = (*_typed)[indexOf(Part::month)];
    const QString &year = (*_typed)[indexOf(Part::year)];
    // Still being typed: an empty box, a lone leading zero, a year not yet of four digits.
    const bool incomplete =
        day.isEmpty() || month.isEmpty() || year.size() < 4 || day == u"0" || month == u"0";
    // Unfinished parts are excused only if what they hold is digits: an empty month gives
    // `incomplete`, a letter in the day gives `notADate` at once. With `final` set, this branch is
    // never taken.
    if (incomplete && !final && (day.isEmpty() || asciiDigits(day)) &&
        (month.isEmpty() || asciiDigits(month)) && (year.isEmpty() || asciiDigits(year)))
        return Judged::incomplete;
    if (incomplete || !asciiDigits(day) || !asciiDigits(month) || !asciiDigits(year))
        return Judged::notADate;
    const int y = year.toInt();
    // A number too long for an int reads as 0, which fails here like any other value out of range.
    if (y < minYear || y > maxYear || !QDate::isValid(y, month.toInt(), day.toInt()))
        return Judged::notADate;
    return Judged::date;
}

DateFieldEntry::Typed DateFieldEntry::typed(Part part, const QString &text)
{
    // The first edit copies the other boxes from the date held: on 5/3/2024, typing "1" as month
    // gives 5 January at once, and going on to "12" gives 5 December.
    if (!_typed)
        _typed = {partText(Part::day), partText(Part::month), partText(Part::year)};
    (*_typed)[indexOf(part)] = text;
    _refused.clear();
    const QDateTime before = date();
    switch (judge(false)) {
    case Judged::incomplete:
        // `_notADate` keeps its value here: emptying a box of a valid date leaves that date held,
        // while emptying one of "31/4/2024" still leaves none.
        return Typed::kept;
    case Judged::notADate:
        _notADate = true;
        break;
    case Judged::date:
        _notADate = false;
        store(QDate(partText(Part::year).toInt(), partText(Part::month).toInt(),
                    partText(Part::day).toInt()));
        break;
    }
    // Invalid dates compare equal, so going from one impossible entry to another is `kept`. The
    // time of day counts: retyping the same day over a date held at 15:30 stores 00:00 and is
    // `changed`.
    return date() == before ? Typed::kept : Typed::changed;
}

bool DateFieldEntry::finish()
{
    if (!_typed)
        return false;
    const QDateTime before = date();
    if (judge(true) == Judged::notADate) {
        _notADate = true;
    } else {
        // The parts make the date held (applied as they were typed): the boxes show its
        // numbers again ("05" becomes "5").
        _typed.reset();
        _notADate = false;
    }
    // True only when unfinished parts have just cost the field its date, for example a month left
    // empty; complete parts were already stored by typed().
    return date() != before;
}

bool DateFieldEntry::refuse(const QString &text)
{
    const bool wasDate = !_notADate;
    // Three empty texts rather than none: partText() then shows empty boxes instead of the last
    // date's numbers, and a later finish() still finds no date.
    _typed = {QString(), QString(), QString()};
    _refused = text.simplified();
    _notADate = true;
    return wasDate;
}
