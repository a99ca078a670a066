#include "common/core/values/Validator.h"

#include "tests/values/ValuesTestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(ValidatorIntFromString, readsSignedDecimalAndHexadecimalTexts)
{
    struct Case
    {
        const char *text;
        qint64 expected;
    };
    const Case cases[] = {
        {"12", 12},
        {"  12\t", 12},
        {"+12", 12},
        {"-12", -12},
        {"0x1f", 31},
        {"0XFF", 255},
        {"-0x10", -16},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", -1},
        {"", -1},
        {"-", -1},
        {"0x", -1},
        {"1 2", -1},
        {"12a", -1},
        {"1.0", -1},
        {"٣", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Validator::intFromString(QString::fromUtf8(c.text), -1), c.expected);
    }
}

TEST(ValidatorDoubleFromString, readsDecimalAndExponentTexts)
{
    struct Case
    {
        const char *text;
        double expected;
    };
    const Case cases[] = {
        {"1.5", 1.5},
        {" -2.25 ", -2.25},
        {"+.5", 0.5},
        {"5.", 5.0},
        {"1e3", 1000.0},
        {"-1.5E-2", -0.015},
        {"0", 0.0},
        {"abc", 9.0},
        {"1.5.0", 9.0},
        {"", 9.0},
        {"e3", 9.0},
        {"0x10", 9.0},
        {"inf", 9.0},
        {"1e400", std::numeric_limits<double>::infinity()},
        {"-1e400", -std::numeric_limits<double>::infinity()},
        {"1e-400", 0.0},
        {"Infinity", std::numeric_limits<double>::infinity()},
        {"-Infinity", -std::numeric_limits<double>::infinity()},
    };
    ScopedLocale english(englishLocale());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Validator::doubleFromString(QString::fromUtf8(c.text), 9.0), c.expected);
    }
    EXPECT_TRUE(std::isnan(Validator::doubleFromString(QStringLiteral("NaN"))));
}

TEST(ValidatorDoubleFromString, readsACommaOnlyWhereThePlatformWritesOne)
{
    {
        ScopedLocale french(frenchLocale());
        EXPECT_DOUBLE_EQ(Validator::doubleFromString(QStringLiteral("1,5")), 1.5);
        EXPECT_DOUBLE_EQ(Validator::doubleFromString(QStringLiteral("1.5")), 1.5);
    }
    ScopedLocale english(englishLocale());
    EXPECT_DOUBLE_EQ(Validator::doubleFromString(QStringLiteral("1,5")), 0.0);
    EXPECT_DOUBLE_EQ(Validator::doubleFromString(QStringLiteral("1,5"), 3), 3.0);
}

TEST(ValidatorBoolFromString, acceptsTheFourWordsInAnyCase)
{
    for (const char *yes : {"true", "TRUE", "oui", "Oui", "vrai", "VRAI", "1"})
        EXPECT_TRUE(Validator::boolFromString(QString::fromUtf8(yes))) << yes;
    for (const char *no : {"", "0", "false", "non", " oui", "yes", "10"})
        EXPECT_FALSE(Validator::boolFromString(QString::fromUtf8(no))) << no;
}

TEST(ValidatorDatetimeFromString, readsIsoTextsAndFallsBackToNow)
{
    struct Case
    {
        const char *text;
        QDateTime expected;
    };
    const Case cases[] = {
        {"2024-03-12", QDateTime(QDate(2024, 3, 12), QTime(0, 0))},
        {"2024-03-12T10:20", QDateTime(QDate(2024, 3, 12), QTime(10, 20))},
        {"2024-03-12 10:20:30.123", QDateTime(QDate(2024, 3, 12), QTime(10, 20, 30, 123))},
        {"2024-03-12 10:20:30,123456", QDateTime(QDate(2024, 3, 12), QTime(10, 20, 30, 123))},
        {"20240312T102030", QDateTime(QDate(2024, 3, 12), QTime(10, 20, 30))},
        {"2024-03-12T23:30:00-0130", QDateTime(QDate(2024, 3, 13), QTime(1, 0), Qt::UTC)},
        {"2024-03-12 10:20:30 Z", QDateTime(QDate(2024, 3, 12), QTime(10, 20, 30), Qt::UTC)},
        {"2024-03-12T24:00", QDateTime(QDate(2024, 3, 13), QTime(0, 0))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QDateTime read = Validator::datetimeFromString(QString::fromUtf8(c.text));
        EXPECT_EQ(read, c.expected);
        EXPECT_EQ(read.timeSpec(), c.expected.timeSpec());
    }

    const QDateTime before = QDateTime::currentDateTime();
    for (const char *bad : {"12/03/2024", "2024-3-12", "", "0000-01-01", "2024-03-12T1"}) {
        SCOPED_TRACE(bad);
        const QDateTime read = Validator::datetimeFromString(QString::fromUtf8(bad));
        EXPECT_LE(before, read);
        EXPECT_LE(read, QDateTime::currentDateTime());
    }
}

} // namespace
