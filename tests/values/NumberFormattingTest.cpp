#include "common/core/values/Culture.h"
#include "common/core/values/Currency.h"
#include "common/core/values/DecimalText.h"
#include "common/core/values/Numeric.h"
#include "common/core/values/Strings.h"

#include "tests/values/ValuesTestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct FixedCase
{
    double value;
    int decimals;
    const char *expected;
};

TEST(DecimalTextFixed, roundsHalfAwayFromZeroOnTheShortestDigits)
{
    const FixedCase cases[] = {
        {0.125, 2, "0.13"},
        {1.005, 2, "1.01"},
        {2.675, 2, "2.68"},
        {-0.125, 2, "-0.13"},
        {-1.005, 2, "-1.01"},
        {0.5, 0, "1"},
        {1.5, 0, "2"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {9.995, 2, "10.00"},
        {999.9999, 3, "1000.000"},
        {-0.001, 2, "0.00"},
        {-0.004999, 2, "0.00"},
        {-0.0, 2, "0.00"},
        {-0.4, 0, "0"},
        {12.5, 2, "12.50"},
        {1234, 2, "1234.00"},
        {1234567.891, 2, "1234567.89"},
        {1e21, 1, "1000000000000000000000.0"},
        {5e-324, 3, "0.000"},
        {0.1 + 0.2, 16, "0.3000000000000000"},
        {1.0, -3, "1"},
        {std::nan(""), 2, "NaN"},
        {kInfinity, 2, "Infinity"},
        {-kInfinity, 0, "-Infinity"},
    };
    for (const FixedCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " / " + std::to_string(c.decimals));
        EXPECT_EQ(DecimalText::fixed(c.value, c.decimals), QString::fromLatin1(c.expected));
    }
}

TEST(DecimalTextShortest, writesTheShortestRoundTripText)
{
    const std::pair<double, const char *> cases[] = {
        {2.0, "2.0"},       {2.5, "2.5"},    {-0.5, "-0.5"},     {0.1, "0.1"},
        {-0.0, "-0.0"},     {1e21, "1e+21"}, {1.5e-7, "1.5e-7"}, {123456789.0, "123456789.0"},
        {1e-6, "0.000001"},
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(DecimalText::shortest(value), QString::fromLatin1(expected)) << expected;
}

TEST(Culture, followsThePlatformDecimalSymbol)
{
    {
        ScopedLocale french(frenchLocale());
        EXPECT_EQ(Culture::localDecimalSymbol(), QStringLiteral(","));
    }
    ScopedLocale english(englishLocale());
    EXPECT_EQ(Culture::localDecimalSymbol(), QStringLiteral("."));
}

TEST(CurrencyFormatToString, writesFrenchAmountsWithoutGrouping)
{
    ScopedLocale french(frenchLocale());
    EXPECT_EQ(Currency::formatToString(1234.5), QStringLiteral("1234,50 €"));
    EXPECT_EQ(Currency::formatToString(1234.5, false), QStringLiteral("1234,50"));
    EXPECT_EQ(Currency::formatToString(-0.001), QStringLiteral("0,00 €"));
    EXPECT_EQ(Currency::formatToString(0.125), QStringLiteral("0,13 €"));
    EXPECT_EQ(Currency::formatToString(-1234567.005), QStringLiteral("-1234567,01 €"));
}

TEST(CurrencyFormatToString, usesTwoDecimalsWhenTheCountIsOutOfRange)
{
    ScopedLocale english(englishLocale());
    EXPECT_EQ(Currency::formatToString(1.5, 0, true), QStringLiteral("2 €"));
    EXPECT_EQ(Currency::formatToString(1.5, 3, false), QStringLiteral("1.500"));
    EXPECT_EQ(Currency::formatToString(1.5, 4, false), QStringLiteral("1.50"));
    EXPECT_EQ(Currency::formatToString(1.5, -1, false), QStringLiteral("1.50"));
}

TEST(RateFormatToString, alwaysWritesTwoDecimalsWithAPoint)
{
    ScopedLocale french(frenchLocale());
    EXPECT_EQ(Rate::formatToString(12.5), QStringLiteral("12.50"));
    EXPECT_EQ(Rate::formatToString(-0.001), QStringLiteral("0.00"));
}

// A share is written as the amounts beside it: "9,09 %" next to "2003,50 €" in French, the sign
// held to its number by a non-breaking space.
TEST(RateFormatToString, aShareTakesTheAmountsDecimalMark)
{
    const struct
    {
        const char *language;
        QLocale locale;
        double share;
        QString expected;
    } cases[] = {
        {"French", frenchLocale(), 100.0 / 11, QStringLiteral("9,09\u00A0%")},
        {"French", frenchLocale(), 5.555, QStringLiteral("5,56\u00A0%")},
        {"French", frenchLocale(), 0, QStringLiteral("0,00\u00A0%")},
        {"English", englishLocale(), 5.555, QStringLiteral("5.56\u00A0%")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        ScopedLocale locale(c.locale);
        EXPECT_EQ(Strings::formatRateToString(c.share), c.expected);
    }
}

TEST(NumericFormatToString, usesTheCallersSeparatorAndReducesLargeValues)
{
    struct Case
    {
        const char *separator;
        double value;
        std::optional<int> decimals;
        bool reduce;
        int reduceDigits;
        const char *expected;
    };
    const Case cases[] = {
        {".", 12.5, 2, false, 1, "12.50"},
        {".", 12.5, std::nullopt, false, 1, "12.50"},
        {".", 1234, std::nullopt, false, 1, "1234.00"},
        {".", -0.001, std::nullopt, false, 1, "0.00"},
        {",", 1.005, 2, false, 1, "1,01"},
        {".", 7.5, 0, false, 1, "8"},
        {",", 2500, 0, true, 0, "2K"},
        {",", 1056, 0, true, 1, "1,0K"},
        {".", 1234567.89, 2, true, 1, "1.2M"},
        {".", -1999, 0, true, 1, "-1.9K"},
        {".", 999, 0, true, 1, "999"},
        {"", 12.5, 2, false, 1, "1250"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Numeric::formatToString(QString::fromLatin1(c.separator), c.value, c.decimals,
                                          c.reduce, c.reduceDigits),
                  QString::fromLatin1(c.expected));
    }
}

TEST(NumericFractions, readTheShortestDigitsWithoutRounding)
{
    EXPECT_EQ(Numeric::toLimitString(2.0, true), QStringLiteral("2"));
    EXPECT_EQ(Numeric::toLimitString(2.0), QStringLiteral("2.0"));
    EXPECT_EQ(Numeric::toLimitString(2.50), QStringLiteral("2.5"));
    EXPECT_EQ(Numeric::toLimitString(-0.5, true), QStringLiteral("-0.5"));
    EXPECT_EQ(Numeric::toLimitString(1e21, true), QStringLiteral("1e+21"));

    EXPECT_TRUE(Numeric::asFrac(2.5));
    EXPECT_FALSE(Numeric::asFrac(2.0));
    EXPECT_TRUE(Numeric::asFrac(2.0, true));
    EXPECT_FALSE(Numeric::asFrac(std::nan("")));

    EXPECT_EQ(Numeric::digitExtractToString(2.50), QStringLiteral("5"));
    EXPECT_EQ(Numeric::digitExtractToString(2.0), QStringLiteral("0"));
    EXPECT_EQ(Numeric::digitExtractToString(1e21), QString());
    EXPECT_EQ(Numeric::digitExtract(3.14159), 14159);
    EXPECT_EQ(Numeric::digitExtract(3.14159, 2), 14);
    EXPECT_EQ(Numeric::digitExtract(3.0), 0);

    EXPECT_DOUBLE_EQ(Numeric::formatDoubleDigits(1, 1.99), 1.9);
    EXPECT_DOUBLE_EQ(Numeric::formatDoubleDigits(2, -1.239), -1.23);
    EXPECT_DOUBLE_EQ(Numeric::formatDoubleDigits(0, 2.7), 2.0);
    EXPECT_DOUBLE_EQ(Numeric::formatDoubleDigits(3, 1.5), 1.5);

    EXPECT_EQ(Numeric::roundUpToInt(2.0), 2);
    EXPECT_EQ(Numeric::roundUpToInt(2.1), 3);
    EXPECT_EQ(Numeric::getDecimalSeparator(), QStringLiteral("."));
}

TEST(NumericGetRandomInt, staysWithinItsBoundsAndReachesThem)
{
    bool sawZero = false;
    bool sawMax = false;
    for (int i = 0; i < 1000; ++i) {
        const qint64 drawn = Numeric::getRandomInt(3);
        ASSERT_GE(drawn, 0);
        ASSERT_LE(drawn, 3);
        sawZero |= drawn == 0;
        sawMax |= drawn == 3;
    }
    EXPECT_TRUE(sawZero && sawMax);
    EXPECT_EQ(Numeric::getRandomInt(0), 0);
}

} // namespace
