#include "common/core/values/StringExtension.h"

#include <gtest/gtest.h>

namespace {

TEST(StringExtension, joinsConditionsOnlyAfterANonEmptyOne)
{
    EXPECT_EQ(StringExtension::sqlAndIfEmpty(QString()), QString());
    EXPECT_EQ(StringExtension::sqlAndIfEmpty(QStringLiteral("a = 1")), QStringLiteral(" AND "));
}

TEST(StringExtension, numericMeansOnlyDigitsOnceTrimmed)
{
    struct Case
    {
        const char *text;
        bool numeric;
    };
    const Case cases[] = {
        {"123", true}, {" 123 ", true}, {"", false},    {"   ", false},
        {"-1", false}, {"1.5", false},  {"1 2", false}, {"١٢", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringExtension::isNumeric(QString::fromUtf8(c.text)), c.numeric);
        EXPECT_EQ(StringExtension::notNumeric(QString::fromUtf8(c.text)), !c.numeric);
    }
}

TEST(StringExtension, findsAccentsOfTheTableOnly)
{
    EXPECT_TRUE(StringExtension::containsAccents(QStringLiteral(" élodie ")));
    EXPECT_TRUE(StringExtension::containsAccents(QStringLiteral("Ç")));
    EXPECT_FALSE(StringExtension::containsAccents(QStringLiteral("Œuvre Æ")));
    EXPECT_FALSE(StringExtension::containsAccents(QStringLiteral("plain")));
}

TEST(StringExtension, removesEveryCarriageReturn)
{
    EXPECT_EQ(StringExtension::removeChar13(QStringLiteral("\r\r\r")), QString());
    EXPECT_EQ(StringExtension::removeChar13(QStringLiteral("a\r\nb\r")), QStringLiteral("a\nb"));
}

} // namespace
