// The text conversions of class sqlite: value normalisation and the stored date form.

#include "common/core/sql/SqlText.h"
#include "common/core/sql/sqlite.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

namespace {

// A real number spelt in decimal or exponent notation, blanks around allowed, or one of
// "NaN", "Infinity", "-Infinity".
std::optional<double> readReal(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed == u"NaN")
        return std::nan("");
    if (trimmed == u"Infinity" || trimmed == u"+Infinity")
        return std::numeric_limits<double>::infinity();
    if (trimmed == u"-Infinity")
        return -std::numeric_limits<double>::infinity();
    // Qt also reads "inf" and "nan" spellings; only the ones above are numbers here.
    for (const QChar c : trimmed) {
        if (c.isLetter() && c != u'e' && c != u'E')
            return std::nullopt;
    }
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

QString truncatedInteger(const QString &text)
{
    const std::optional<double> value = readReal(text);
    if (!value || !std::isfinite(*value))
        return QStringLiteral("0");
    const double truncated = std::trunc(*value);
    if (truncated >= 9223372036854775807.0)
        return QString::number(std::numeric_limits<qint64>::max());
    if (truncated <= -9223372036854775808.0)
        return QString::number(std::numeric_limits<qint64>::min());
    return QString::number(qint64(truncated));
}

QString isoDateText(const QString &text)
{
    const QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!date.isValid())
        return sqlite::dateTimeToSqliteString(QDateTime::currentDateTime());
    QString result = sqlite::dateTimeToSqliteString(date);
    // QDateTime keeps milliseconds; the fourth to sixth digits of a fraction are microseconds.
    static const QRegularExpression fraction(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}[T ]\\d{2}:\\d{2}:\\d{2}[.,]\\d{3}(\\d{1,3})"));
    const QRegularExpressionMatch match = fraction.match(text);
    if (match.hasMatch()) {
        const QString micro = match.captured(1).leftJustified(3, u'0');
        if (micro != u"000")
            result += micro;
    }
    return result;
}

} // namespace

QString sqlite::checkMapValue(const QString &text, const QString &kind)
{
    const QString upper = kind.toUpper();
    if (upper == u"DATE")
        return isoDateText(text);
    if (upper == u"INT")
        return truncatedInteger(text);
    if (upper == u"DOUBLE") {
        const std::optional<double> value = readReal(text);
        return value ? SqlText::doubleText(*value) : QStringLiteral("0.0");
    }
    if (upper == u"BOOL")
        return text == u"1" ? QStringLiteral("true") : QStringLiteral("false");
    return text;
}

QString sqlite::dateTimeToSqliteString(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    const QDate day = date.date();
    const QTime time = date.time();
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", day.year(), day.month(),
                  day.day(), time.hour(), time.minute(), time.second(), time.msec());
    return QString::fromLatin1(text);
}
