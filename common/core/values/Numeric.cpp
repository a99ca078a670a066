#include "common/core/values/Numeric.h"

#include "common/core/values/Currency.h"
#include "common/core/values/DecimalText.h"

#include <QRandomGenerator>

#include <charconv>
#include <cmath>

namespace {

bool hasFraction(double value)
{
    return std::isfinite(value) && value - std::trunc(value) != 0;
}

// The fraction digits of the shortest text, or nothing for exponent forms and non-finite values.
std::optional<QString> shortestFraction(double value)
{
    const QString text = DecimalText::shortest(value);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0 || text.contains(QLatin1Char('e')))
        return std::nullopt;
    return text.mid(point + 1);
}

QString withSeparator(QString text, const QString &separator)
{
    text.replace(QLatin1Char('.'), separator);
    text.replace(QLatin1Char(','), separator);
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    while (text.endsWith(QLatin1Char(',')))
        text.chop(1);
    return text;
}

} // namespace

bool Numeric::asFrac(double value, bool checkDigitSymbol)
{
    if (hasFraction(value))
        return true;
    return checkDigitSymbol && DecimalText::shortest(value).contains(QLatin1Char('.'));
}

QString Numeric::digitExtractToString(double value)
{
    if (!asFrac(value, true))
        return {};
    return shortestFraction(value).value_or(QString());
}

qint64 Numeric::digitExtract(double value, int digits)
{
    if (!hasFraction(value))
        return 0;
    QString fraction = shortestFraction(value).value_or(QString());
    if (digits > 0 && digits < fraction.size())
        fraction.truncate(digits);
    return fraction.toLongLong();
}

double Numeric::formatDoubleDigits(int digits, double value)
{
    if (!hasFraction(value))
        return value;
    const QString text = DecimalText::shortestFixed(value);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const qsizetype keep = std::max(digits, 0);
    if (point < 0 || text.size() - point - 1 <= keep)
        return value;
    const QByteArray cut = text.left(keep > 0 ? point + 1 + keep : point).toLatin1();
    double result = 0;
    std::from_chars(cut.constData(), cut.constData() + cut.size(), result);
    return result;
}

QString Numeric::formatToString(const QString &separator, double value,
                                std::optional<int> decimalDigits, bool reduce, int reduceDigits)
{
    QString text = DecimalText::fixed(value, decimalDigits.value_or(Currency::decimals));
    const double magnitude = std::fabs(value);
    if (reduce && magnitude >= 1'000) {
        const bool millions = magnitude >= 1'000'000;
        const double scaled = std::trunc(value) / (millions ? 1'000'000.0 : 1'000.0);
        text = DecimalText::fixed(formatDoubleDigits(reduceDigits, scaled), reduceDigits) +
               QLatin1Char(millions ? 'M' : 'K');
    }
    return withSeparator(text, separator);
}

QString Numeric::toLimitString(double value, bool removeIfOnlyZeroDigit)
{
    const QString text = DecimalText::shortest(value);
    const auto fraction = shortestFraction(value);
    if (!removeIfOnlyZeroDigit || !fraction)
        return text;
    const bool onlyZeros = std::all_of(fraction->begin(), fraction->end(),
                                       [](QChar c) { return c == QLatin1Char('0'); });
    return onlyZeros ? text.left(text.indexOf(QLatin1Char('.'))) : text;
}

qint64 Numeric::roundUpToInt(double value)
{
    const auto integer = qint64(std::trunc(value));
    return hasFraction(value) ? integer + 1 : integer;
}

qint64 Numeric::getRandomInt(qint64 max)
{
    if (max < 1)
        return 0;
    return QRandomGenerator::global()->bounded(max + 1);
}

bool Numeric::isUsableAmount(double value)
{
    return std::isfinite(value) && std::fabs(value) <= maxAmount;
}
