#include "common/core/values/Date.h"

#include "common/core/i18n/GlobalTranslations.h"
#include "common/core/values/CalendarParts.h"

#include <QLocale>

#include <array>

namespace {

QDateTime atTime(const QDateTime &date, QDate day, QTime time)
{
    QDateTime result = date;
    result.setDate(day);
    result.setTime(time);
    return result;
}

const std::array<QString, 12> &paddedMonthNames()
{
    static const std::array<QString, 12> names = {
        QStringLiteral("Janvier  "), QStringLiteral("Février  "), QStringLiteral("Mars     "),
        QStringLiteral("Avril    "), QStringLiteral("Mai      "), QStringLiteral("Juin     "),
        QStringLiteral("Juillet  "), QStringLiteral("Août     "), QStringLiteral("Septembre"),
        QStringLiteral("Octobre  "), QStringLiteral("Novembre "), QStringLiteral("Décembre ")};
    return names;
}

// The "yMMMd" skeleton resolved for a locale: the order of day, month and year follows the
// locale's short date format.
QString dayMonthYearPattern(const QLocale &locale)
{
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype d = shortFormat.indexOf(QLatin1Char('d'));
    const qsizetype m = shortFormat.indexOf(QLatin1Char('M'));
    const qsizetype y = shortFormat.indexOf(QLatin1Char('y'));
    if (d < 0 || m < 0 || y < 0)
        return {};
    if (y < m && y < d)
        return QStringLiteral("yyyy MMM d");
    if (m < d)
        return QStringLiteral("MMM d, yyyy");
    return QStringLiteral("d MMM yyyy");
}

} // namespace

QDateTime Date::minValue()
{
    return QDateTime(QDate(1856, 1, 1), QTime(0, 0));
}

QDateTime Date::get(int day, int month, int year, int hour, int minute, int second)
{
    if (day == -1 || month == -1 || year == -1)
        return QDateTime::currentDateTime();
    const auto parts = CalendarParts::carry(year, month, day, hour, minute, second);
    if (!parts)
        return QDateTime::currentDateTime();
    return QDateTime(parts->date, parts->time);
}

QDateTime Date::getWithOutTime(const QDateTime &date)
{
    if (date.isNull())
        return {};
    return atTime(date, date.date(), QTime(0, 0));
}

QDateTime Date::add(const QDateTime &date, int day, int month, int year)
{
    if (date.isNull())
        return {};
    QDate current = date.date();
    if (year != 0)
        current = QDate(current.year() + year, current.month(), 1).addDays(current.day() - 1);
    if (month != 0) {
        const int startDay = current.day();
        int y = current.year();
        int m = current.month();
        for (int step = 0; step < std::abs(month); ++step) {
            m += month > 0 ? 1 : -1;
            if (m > 12) {
                m = 1;
                ++y;
            } else if (m < 1) {
                m = 12;
                --y;
            }
        }
        current = QDate(y, m, std::min(startDay, getDaysInMonth(m, y)));
    }
    QDateTime result = atTime(date, current, QTime(0, 0));
    if (day != 0) {
        // One extra hour keeps the result on the intended day across a daylight-saving change.
        result = result.addSecs(qint64(day) * 86400 + 3600);
    }
    return getWithOutTime(result);
}

bool Date::compare(const QDateTime &first, CompareOperators op, const QDateTime &second,
                   bool withTime)
{
    if (first.isNull() || second.isNull())
        return true;
    const QDateTime a = withTime ? first : getWithOutTime(first);
    const QDateTime b = withTime ? second : getWithOutTime(second);
    switch (op) {
    case CompareOperators::equal:
        return a == b;
    case CompareOperators::different:
        return a != b;
    case CompareOperators::less:
        return a < b;
    case CompareOperators::lessorequal:
        return a <= b;
    case CompareOperators::more:
        return a > b;
    case CompareOperators::moreorequal:
        return a >= b;
    }
    return false;
}

int Date::getDaysInMonth(int month, int year)
{
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return (year % 400 == 0 || (year % 4 == 0 && year % 100 != 0)) ? 29 : 28;
    default:
        return 0;
    }
}

QDateTime Date::getFirstDayOfMonth(int year, int month)
{
    return get(1, month, year);
}

QDateTime Date::getLastDayOfMonth(int year, int month)
{
    const QDateTime first = getFirstDayOfMonth(year, month);
    return getWithOutTime(first.addMonths(1).addDays(-1));
}

QString Date::getMonthName(int month, int length)
{
    if (month < 1 || month > 12)
        return {};
    QString name = paddedMonthNames()[std::size_t(month - 1)];
    if (length >= 1 && length <= 8)
        name.truncate(length);
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    return name;
}

QString Date::getDaysName(int day)
{
    static const QString letters = QStringLiteral("LMMJVSD");
    if (day < 1 || day > 7)
        return {};
    return letters.at(day - 1);
}

qint64 Date::getDaysBetweenDates(const QDateTime &first, const QDateTime &second)
{
    if (first.isNull() || second.isNull())
        return 0;
    return first.date().daysTo(second.date());
}

QString Date::getLocalString(const QDateTime &date)
{
    if (date.isNull())
        return QStringLiteral("null");
    const QLocale locale = lingua.formattingLocale();
    const QString pattern = dayMonthYearPattern(locale);
    if (locale.language() != QLocale::C && !pattern.isEmpty())
        return locale.toString(date.date(), pattern);
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(date.date(), u"d MMM yyyy");
}

QString Date::toStringFormat(const QDateTime &date, bool withTime)
{
    if (!date.isValid())
        return {};
    return date.toString(withTime ? QStringLiteral("dd/MM/yyyy HH:mm")
                                  : QStringLiteral("dd/MM/yyyy"));
}
