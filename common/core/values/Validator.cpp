#include "common/core/values/Validator.h"

#include "common/core/values/Culture.h"
#include "common/core/values/IsoDateTime.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool isDigitOfBase(QChar c, int base)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return true;
    const QChar lower = c.toLower();
    return base == 16 && lower >= QLatin1Char('a') && lower <= QLatin1Char('f');
}

// An out-of-range decimal text is either too large (infinity) or too small (zero): decide by
// the position of its first significant digit relative to the point, shifted by the exponent.
double outOfRange(const QByteArray &text)
{
    const bool negative = text.startsWith('-');
    const qsizetype e = text.indexOf('e') >= 0 ? text.indexOf('e') : text.indexOf('E');
    const QByteArray mantissa = e >= 0 ? text.left(e) : text;
    const qint64 exponent = e >= 0 ? text.mid(e + 1).toLongLong() : 0;
    const qsizetype point = mantissa.indexOf('.') >= 0 ? mantissa.indexOf('.') : mantissa.size();
    qsizetype firstDigit = -1;
    for (qsizetype i = 0; i < mantissa.size(); ++i) {
        if (mantissa[i] >= '1' && mantissa[i] <= '9') {
            firstDigit = i;
            break;
        }
    }
    const qint64 magnitude = firstDigit < point ? point - firstDigit : point - firstDigit + 1;
    const double result = exponent + magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -result : result;
}

} // namespace

qint64 Validator::intFromString(const QString &text, qint64 defaultValue)
{
    QStringView body = QStringView(text).trimmed();
    bool negative = false;
    if (body.startsWith(QLatin1Char('+')) || body.startsWith(QLatin1Char('-'))) {
        negative = body.front() == QLatin1Char('-');
        body = body.mid(1);
    }
    int base = 10;
    if (body.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        body = body.mid(2);
    }
    if (body.isEmpty() ||
        !std::all_of(body.begin(), body.end(), [base](QChar c) { return isDigitOfBase(c, base); }))
        return defaultValue;

    bool ok = false;
    const qulonglong magnitude = body.toULongLong(&ok, base);
    constexpr qulonglong maxPositive = qulonglong(std::numeric_limits<qint64>::max());
    if (!ok || magnitude > maxPositive + (negative ? 1 : 0))
        return defaultValue;
    if (negative)
        return magnitude == maxPositive + 1 ? std::numeric_limits<qint64>::min()
                                            : -qint64(magnitude);
    return qint64(magnitude);
}

double Validator::doubleFromString(const QString &text, double defaultValue)
{
    static const QRegularExpression decimal(
        QStringLiteral(R"(^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?$)"));

    QString body = text.trimmed();
    if (Culture::localDecimalSymbol() == QLatin1String(","))
        body.replace(QLatin1Char(','), QLatin1Char('.'));

    const bool negative = body.startsWith(QLatin1Char('-'));
    const QStringView unsignedBody =
        (negative || body.startsWith(QLatin1Char('+'))) ? QStringView(body).mid(1) : body;
    if (unsignedBody == u"NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (unsignedBody == u"Infinity")
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    if (!decimal.match(body).hasMatch())
        return defaultValue;

    // from_chars reads no leading "+"; it is locale-independent, unlike strtod.
    const QByteArray latin = (negative ? QByteArray("-") : QByteArray()) + unsignedBody.toLatin1();
    double value = 0;
    const auto result = std::from_chars(latin.constData(), latin.constData() + latin.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        return outOfRange(latin);
    if (result.ec != std::errc() || result.ptr != latin.constData() + latin.size())
        return defaultValue;
    return value;
}

bool Validator::boolFromString(const QString &text)
{
    const QString upper = text.toUpper();
    return upper == QLatin1String("TRUE") || upper == QLatin1String("OUI") ||
           upper == QLatin1String("VRAI") || upper == QLatin1String("1");
}

QDateTime Validator::datetimeFromString(const QString &text)
{
    return IsoDateTime::parse(text).value_or(QDateTime::currentDateTime());
}
