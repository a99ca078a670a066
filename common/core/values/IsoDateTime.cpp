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

} // namespace

std::optional<QDateTime> IsoDateTime::parse(const QString &text)
{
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
