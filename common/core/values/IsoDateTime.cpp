#include "common/core/values/IsoDateTime.h"

#include "common/core/values/CalendarParts.h"

#include <QRegularExpression>

namespace {

const QRegularExpression &isoPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d))"
                       R"((?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
                       R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    return pattern;
}

int number(const QRegularExpressionMatch &match, int group)
{
    return match.capturedView(group).toInt();
}

int milliseconds(QStringView fraction)
{
    QString digits = fraction.left(3).toString();
    digits = digits.leftJustified(3, QLatin1Char('0'));
    return digits.toInt();
}

bool digitsAt(QStringView text, qsizetype from, qsizetype count)
{
    for (qsizetype i = from; i < from + count; ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    }
    return true;
}

int numberAt(QStringView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i)
        value = value * 10 + (text[i].unicode() - '0');
    return value;
}

// The forms the program stores, "yyyy-MM-dd HH:mm:ss" with an optional fraction of 1 to 6
// digits, read without the general pattern: data sets read them for every row.
std::optional<QDateTime> storedForm(QStringView text)
{
    const qsizetype size = text.size();
    if (size < 19 || size == 20 || size > 26 || text[4] != u'-' || text[7] != u'-' ||
        text[10] != u' ' || text[13] != u':' || text[16] != u':')
        return std::nullopt;
    if (!digitsAt(text, 0, 4) || !digitsAt(text, 5, 2) || !digitsAt(text, 8, 2) ||
        !digitsAt(text, 11, 2) || !digitsAt(text, 14, 2) || !digitsAt(text, 17, 2))
        return std::nullopt;
    int msec = 0;
    if (size > 19) {
        if (text[19] != u'.' || !digitsAt(text, 20, size - 20))
            return std::nullopt;
        const qsizetype kept = std::min<qsizetype>(size - 20, 3);
        msec = numberAt(text, 20, kept) * (kept == 1 ? 100 : kept == 2 ? 10 : 1);
    }
    const auto parts = CalendarParts::carry(numberAt(text, 0, 4), numberAt(text, 5, 2),
                                            numberAt(text, 8, 2), numberAt(text, 11, 2),
                                            numberAt(text, 14, 2), numberAt(text, 17, 2), msec);
    if (!parts)
        return std::nullopt;
    return QDateTime(parts->date, parts->time);
}

} // namespace

std::optional<QDateTime> IsoDateTime::parse(const QString &text)
{
    if (auto stored = storedForm(text))
        return stored;
    const QRegularExpressionMatch match = isoPattern().match(text);
    if (!match.hasMatch())
        return std::nullopt;

    const int year = number(match, 1);
    const int month = number(match, 2);
    const int day = number(match, 3);
    const int hour = number(match, 4);
    const int minute = number(match, 5);
    const int second = number(match, 6);
    const int msec = milliseconds(match.capturedView(7));
    const bool hasZone = !match.capturedView(8).isEmpty();

    int offsetMinutes = 0;
    if (!match.capturedView(9).isEmpty()) {
        offsetMinutes = number(match, 10) * 60 + number(match, 11);
        if (match.capturedView(9) == u"-")
            offsetMinutes = -offsetMinutes;
    }

    const auto parts = CalendarParts::carry(year, month, day, hour, minute, second, msec);
    if (!parts)
        return std::nullopt;
    if (!hasZone)
        return QDateTime(parts->date, parts->time);
    return QDateTime(parts->date, parts->time, Qt::UTC).addSecs(-qint64(offsetMinutes) * 60);
}
