#include "common/core/values/DecimalText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// Large enough for the fixed form of any double (DBL_MAX has 309 integer digits, the
// smallest subnormal 324 fraction digits).
constexpr std::size_t kBufferSize = 400;

std::string toChars(double value, std::chars_format format)
{
    std::array<char, kBufferSize> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format);
    return std::string(buffer.data(), result.ptr);
}

QString nonFinite(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
}

// Adds one unit in the last place of a digit string; returns true when a carry is left over.
bool incrementDigits(std::string &digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    return true;
}

} // namespace

QString DecimalText::shortest(double value)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    const double magnitude = std::fabs(value);
    if (magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21)) {
        std::string text = toChars(value, std::chars_format::fixed);
        if (text.find('.') == std::string::npos)
            text += ".0";
        return QString::fromStdString(text);
    }
    // Scientific form with the exponent written without leading zeros ("1.5e-7").
    std::string text = toChars(value, std::chars_format::scientific);
    const std::size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    const char sign = text[e + 1];
    std::string exponent = text.substr(e + 2);
    exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
    return QString::fromStdString(mantissa + 'e' + sign + exponent);
}

QString DecimalText::shortestFixed(double value)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    return QString::fromStdString(toChars(value, std::chars_format::fixed));
}

QString DecimalText::fixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    const std::size_t places = decimals > 0 ? std::size_t(decimals) : 0;

    std::string text = toChars(value, std::chars_format::fixed);
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.erase(0, 1);
    const std::size_t point = text.find('.');
    std::string integerPart = text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);

    const bool roundUp = fraction.size() > places && fraction[places] >= '5';
    fraction.resize(places, '0');
    std::string digits = integerPart + fraction;
    if (roundUp && incrementDigits(digits))
        digits.insert(digits.begin(), '1');

    integerPart = digits.substr(0, digits.size() - places);
    fraction = digits.substr(digits.size() - places);
    const bool zero = digits.find_first_not_of('0') == std::string::npos;

    std::string result = (negative && !zero) ? "-" : "";
    result += integerPart;
    if (places > 0)
        result += '.' + fraction;
    return QString::fromStdString(result);
}
