#include "common/core/values/DateText.h"

#include "common/core/values/Date.h"
#include "common/core/values/IsoDateTime.h"
#include "common/core/values/Strings.h"

#include <QStringList>

namespace {

bool isDateDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The number a piece of all digits spells, else `otherwise`.
int piece(QStringView text, int otherwise)
{
    return Strings::isNumeric(text.toString()) ? text.toInt() : otherwise;
}

bool allPositive(int day, int month, int year)
{
    return day > 0 && month > 0 && year > 0;
}

// "12.03.2024" and "12-03-2024" become "12/03/2024"; a mixed "/" and "-" pair is left alone.
QString normalizeSeparators(const QString &text)
{
    if (text.size() != 8 && text.size() < 10)
        return text;
    const QChar a = text.at(2);
    const QChar b = text.at(5);
    if (isDateDigit(a) || isDateDigit(b))
        return text;
    const bool mixed = (a == QLatin1Char('/') && b == QLatin1Char('-')) ||
                       (a == QLatin1Char('-') && b == QLatin1Char('/'));
    if (mixed)
        return text;
    QString result = text;
    result[2] = QLatin1Char('/');
    result[5] = QLatin1Char('/');
    return result;
}

bool separatorsAt2And5(const QString &text, QChar separator)
{
    return text.indexOf(separator) == 2 && text.lastIndexOf(separator) == 5;
}

// dd/MM/yy
std::optional<QDateTime> shortDayFirst(const QString &text)
{
    if (text.size() != 8 || !separatorsAt2And5(text, QLatin1Char('/')))
        return std::nullopt;
    const int day = piece(QStringView(text).mid(0, 2), -1);
    const int month = piece(QStringView(text).mid(3, 2), -1);
    const int shortYear = piece(QStringView(text).mid(6, 2), -1);
    // An unreadable year stays unreadable instead of becoming 1999.
    const int year = shortYear < 0 ? -1 : shortYear + 2000;
    if (!allPositive(day, month, year))
        return std::nullopt;
    return Date::get(day, month, year);
}

// dd/MM/yyyy[ HH:mm:ss]
std::optional<QDateTime> longDayFirst(const QString &text)
{
    if (text.size() < 10 ||
        !(separatorsAt2And5(text, QLatin1Char('-')) || separatorsAt2And5(text, QLatin1Char('/'))))
        return std::nullopt;
    const int day = piece(QStringView(text).mid(0, 2), -1);
    const int month = piece(QStringView(text).mid(3, 2), -1);
    const int year = piece(QStringView(text).mid(6, 4), -1);
    int hour = 0;
    int minute = 0;
    int second = 0;
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    if (text.size() > 10 && space >= 0) {
        const QString time = text.mid(space + 1);
        if (time.size() >= 8 && separatorsAt2And5(time, QLatin1Char(':'))) {
            hour = piece(QStringView(time).mid(0, 2), 0);
            minute = piece(QStringView(time).mid(3, 2), 0);
            second = piece(QStringView(time).mid(6, 2), 0);
        }
    }
    if (!allPositive(day, month, year))
        return std::nullopt;
    return Date::get(day, month, year, hour, minute, second);
}

// d/M/y with free widths, or yyyy/M/d when the first piece has four digits.
std::optional<QDateTime> freeSlashForm(const QString &text)
{
    if (text.count(QLatin1Char('/')) != 2)
        return std::nullopt;
    const QStringList pieces = text.split(QLatin1Char('/'));
    if (pieces.size() != 3)
        return std::nullopt;
    const bool yearFirst = pieces[0].size() == 4 && Strings::isNumeric(pieces[0]);
    const int day = piece(yearFirst ? pieces[2] : pieces[0], -1);
    const int month = piece(pieces[1], -1);
    int year = piece(yearFirst ? pieces[0] : pieces[2], -1);
    if (year >= 0 && year < 100)
        year += 2000;
    if (!allPositive(day, month, year))
        return std::nullopt;
    return Date::get(day, month, year);
}

} // namespace

std::optional<QDateTime> DateText::read(const QString &text)
{
    const QString normalized = normalizeSeparators(text);
    if (auto date = shortDayFirst(normalized))
        return date;
    if (auto date = longDayFirst(normalized))
        return date;
    if (auto date = freeSlashForm(normalized))
        return date;
    QString iso = normalized;
    iso.replace(QLatin1Char('/'), QLatin1Char('-'));
    return IsoDateTime::parse(iso);
}
