#include "common/core/values/Strings.h"

#include <gtest/gtest.h>

namespace {

TEST(Strings, numericMeansDigitsOnly)
{
    EXPECT_TRUE(Strings::isNumeric(QStringLiteral("0123")));
    EXPECT_FALSE(Strings::isNumeric(QString()));
    EXPECT_FALSE(Strings::isNumeric(QStringLiteral("-1")));
    EXPECT_FALSE(Strings::isNumeric(QStringLiteral(" 1")));
}

TEST(Strings, findsDigitsExceptTheExcludedOnes)
{
    EXPECT_TRUE(Strings::containsNumeric(QStringLiteral("ab1")));
    EXPECT_FALSE(Strings::containsNumeric(QStringLiteral("abc")));
    EXPECT_FALSE(Strings::containsNumeric(QString()));
    EXPECT_FALSE(Strings::containsNumeric(QStringLiteral("a0b0"), {QStringLiteral("0")}));
    EXPECT_TRUE(Strings::containsNumeric(QStringLiteral("a0b1"), {QStringLiteral("0")}));
}

TEST(Strings, extractsNumberCharacters)
{
    EXPECT_EQ(Strings::extractNumericChar(QStringLiteral("Total\u00A0: -1 234,50 €")),
              QStringLiteral("-1234,50"));
}

TEST(Strings, replacesTheFiftyThreeAccentsAndKeepsLigatures)
{
    const QString accented =
        QStringLiteral("ÀÁÂÃÄÅàáâãäåÒÓÔÕÖØòóôõöøÈÉÊËèéêëÌÍÎÏìíîïÙÚÛÜùúûüÿÑñÇç");
    ASSERT_EQ(accented.size(), 53);
    EXPECT_EQ(Strings::replaceAccent(accented),
              QStringLiteral("AAAAAAaaaaaaOOOOOOooooooEEEEeeeeIIIIiiiiUUUUuuuuyNnCc"));
    EXPECT_EQ(Strings::replaceAccent(QStringLiteral("Œuvre Æ Ÿ")), QStringLiteral("Œuvre Æ Ÿ"));
    for (const QChar c : accented)
        EXPECT_TRUE(Strings::containsAccents(QString(c))) << QString(c).toStdString();
    EXPECT_FALSE(Strings::containsAccents(QStringLiteral("Œuvre")));
}

TEST(Strings, containsComparesWithoutCase)
{
    const QStringList items = {QStringLiteral("Rue"), QStringLiteral("AVENUE")};
    EXPECT_TRUE(Strings::contains(QStringLiteral("12 avenue Foch"), items));
    EXPECT_TRUE(Strings::contains(QStringLiteral("RUE de la Paix"), items));
    EXPECT_FALSE(Strings::contains(QStringLiteral("Boulevard"), items));
    EXPECT_FALSE(Strings::contains(QStringLiteral("rue"), {}));
}

TEST(Strings, smallTextTools)
{
    EXPECT_EQ(Strings::getCharCountInString(QStringLiteral("1/2/3")), 2);
    EXPECT_EQ(Strings::getCharCountInString(QString()), 0);

    EXPECT_EQ(Strings::trimRight(QStringLiteral("1.500000"), QStringLiteral("0")),
              QStringLiteral("1.5"));
    EXPECT_EQ(Strings::trimRight(QStringLiteral("abab"), QStringLiteral("ab")), QString());
    EXPECT_EQ(Strings::trimRight(QStringLiteral("a"), QStringLiteral("ab")), QStringLiteral("a"));
    EXPECT_EQ(Strings::trimRight(QStringLiteral("a"), QString()), QStringLiteral("a"));

    EXPECT_EQ(Strings::repeat(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
    EXPECT_EQ(Strings::repeat(QStringLiteral("ab"), 0), QString());
    EXPECT_EQ(Strings::repeat(QStringLiteral("ab"), -2), QString());
}

} // namespace
