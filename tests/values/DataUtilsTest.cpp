#include "common/core/values/DataUtils.h"

#include "tests/values/ValuesTestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

QDateTime localTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                    int msec = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec));
}

const QDateTime kDefault = localTime(1999, 1, 1);

struct DateCase
{
    const char *text;
    QDateTime expected;
};

TEST(DataUtilsCheckDate, readsDayFirstYearFirstAndStoredTexts)
{
    const DateCase cases[] = {
        {"12/03/24", localTime(2024, 3, 12)},
        {"12.03.2024", localTime(2024, 3, 12)},
        {"12-03-2024", localTime(2024, 3, 12)},
        {"12/03/2024", localTime(2024, 3, 12)},
        {"12/03/2024 10:20:30", localTime(2024, 3, 12, 10, 20, 30)},
        {"12/03/2024 10:20", localTime(2024, 3, 12)},
        {"1/3/24", localTime(2024, 3, 1)},
        {"1/3/2024", localTime(2024, 3, 1)},
        {"31/02/2024", localTime(2024, 3, 2)},
        {"31/02/2023", localTime(2023, 3, 3)},
        {"2024/03/12", localTime(2024, 3, 12)},
        {"2024/3/5", localTime(2024, 3, 5)},
        {"2024/03/12 10:00", localTime(2024, 3, 12, 10, 0)},
        {"2024-03-12", localTime(2024, 3, 12)},
        {"20240312", localTime(2024, 3, 12)},
        {"2024-03-12 10:20:30", localTime(2024, 3, 12, 10, 20, 30)},
        {"2024-03-12 10:20:30.123", localTime(2024, 3, 12, 10, 20, 30, 123)},
        {"2024-03-12T10:20:30.5", localTime(2024, 3, 12, 10, 20, 30, 500)},
        {"2024-03-12 10:20:30.5", localTime(2024, 3, 12, 10, 20, 30, 500)},
        {"2024-03-12 10:20:30.12", localTime(2024, 3, 12, 10, 20, 30, 120)},
        {"2024-03-12 10:20:30,25", localTime(2024, 3, 12, 10, 20, 30, 250)},
        {"2024-02-30 25:00:00", localTime(2024, 3, 2, 1, 0, 0)},
        {"2024-03-12 10:20:30.", kDefault},
        {"2024-03-12 10:20:3a", kDefault},
        // Microseconds are dropped: the held time has millisecond resolution.
        {"2024-03-12 10:20:30.123456", localTime(2024, 3, 12, 10, 20, 30, 123)},
        {"2024-03-12 10:20:30.999999", localTime(2024, 3, 12, 10, 20, 30, 999)},
        {"2024-03-12T10:20:30Z", QDateTime(QDate(2024, 3, 12), QTime(10, 20, 30), Qt::UTC)},
        {"2024-03-12T10:20:30+02:00", QDateTime(QDate(2024, 3, 12), QTime(8, 20, 30), Qt::UTC)},
        {"00/03/2024", kDefault},
        {"12/00/2024", kDefault},
        {"12/03/ab", kDefault},
        {"ab/03/2024", kDefault},
        {"", kDefault},
        {"hello", kDefault},
        {"12/03", kDefault},
    };
    for (const DateCase &c : cases) {
        SCOPED_TRACE(c.text);
        const QDateTime read = DataUtils::checkDate(QString::fromUtf8(c.text), kDefault);
        EXPECT_EQ(read, c.expected) << read.toString(Qt::ISODateWithMs).toStdString();
        EXPECT_EQ(read.timeSpec(), c.expected.timeSpec());
    }
}

TEST(DataUtilsCheckDate, takesDatesAsTheyAreAndOtherValuesAsTheDefault)
{
    const QDateTime date = localTime(2024, 3, 12, 15, 30);
    EXPECT_EQ(DataUtils::checkDate(date, kDefault), date);
    EXPECT_EQ(DataUtils::checkDate(QDate(2024, 3, 12), kDefault), localTime(2024, 3, 12));
    EXPECT_EQ(DataUtils::checkDate(42, kDefault), kDefault);
    EXPECT_EQ(DataUtils::checkDate(QVariant(), kDefault), kDefault);
}

TEST(DataUtilsCheckDate, givesTheCurrentTimeWithoutDefault)
{
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime fromNone = DataUtils::checkDate(QVariant());
    const QDateTime fromText = DataUtils::checkDate(QStringLiteral("00/03/2024"));
    const QDateTime after = QDateTime::currentDateTime();
    for (const QDateTime &read : {fromNone, fromText}) {
        EXPECT_LE(before, read);
        EXPECT_LE(read, after);
    }
}

TEST(DataUtilsCheckInt, readsIntegersAndIntegerTextsOnly)
{
    struct Case
    {
        QVariant value;
        qint64 defaultValue;
        qint64 expected;
    };
    const Case cases[] = {
        {QVariant(qint64(12)), 0, 12},
        {QVariant(int(-7)), 0, -7},
        {QVariant(std::numeric_limits<qint64>::max()), 0, std::numeric_limits<qint64>::max()},
        {QStringLiteral("12"), 0, 12},
        {QStringLiteral(" 12 "), 0, 12},
        {QStringLiteral("-12"), 0, -12},
        {QStringLiteral("0x1F"), 0, 31},
        {QStringLiteral("abc"), -1, -1},
        {QStringLiteral("12.5"), -1, -1},
        {QStringLiteral(""), 5, 5},
        {QVariant(12.0), 5, 5},
        {QVariant(true), 5, 5},
        {QVariant(), 5, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(DataUtils::checkInt(c.value, c.defaultValue), c.expected);
    }
}

TEST(DataUtilsCheckDouble, readsNumbersAndTextsWithCommaOrPoint)
{
    struct Case
    {
        QVariant value;
        double defaultValue;
        double expected;
    };
    const Case cases[] = {
        {QVariant(2.5), 0, 2.5},
        {QVariant(3), 0, 3.0},
        {QVariant(qint64(1) << 40), 0, double(qint64(1) << 40)},
        {QVariant(1.5f), 0, 1.5},
        {QStringLiteral("1,5"), 0, 1.5},
        {QStringLiteral("1.5"), 0, 1.5},
        {QStringLiteral(" -2e3 "), 0, -2000},
        {QStringLiteral("x"), 1, 1},
        {QStringLiteral("1,5,0"), 7, 7},
        {QVariant(), 4, 4},
        {QVariant(true), 4, 4},
    };
    for (const QLocale &locale : {frenchLocale(), englishLocale()}) {
        ScopedLocale scoped(locale);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.value.toString().toStdString() + " in " + locale.name().toStdString());
            EXPECT_DOUBLE_EQ(DataUtils::checkDouble(c.value, c.defaultValue), c.expected);
        }
    }
}

TEST(DataUtilsCheckNum, givesMinusOneForNonNumbersAndZeroForBadTexts)
{
    EXPECT_DOUBLE_EQ(DataUtils::checkNum(3), 3.0);
    EXPECT_DOUBLE_EQ(DataUtils::checkNum(2.25), 2.25);
    EXPECT_DOUBLE_EQ(DataUtils::checkNum(QStringLiteral("2,25")), 2.25);
    EXPECT_DOUBLE_EQ(DataUtils::checkNum(QStringLiteral("abc")), 0.0);
    EXPECT_DOUBLE_EQ(DataUtils::checkNum(QVariant()), -1.0);
    EXPECT_DOUBLE_EQ(DataUtils::checkNum(QVariant(false)), -1.0);
}

TEST(DataUtilsCheckBool, acceptsBooleansOneAndTheFourWordsWithoutTrimming)
{
    struct Case
    {
        QVariant value;
        bool expected;
    };
    const Case cases[] = {
        {true, true},
        {false, false},
        {1, true},
        {qint64(1), true},
        {2, false},
        {0, false},
        {QStringLiteral("oui"), true},
        {QStringLiteral("Vrai"), true},
        {QStringLiteral("TRUE"), true},
        {QStringLiteral("1"), true},
        {QStringLiteral(" true"), false},
        {QStringLiteral("0"), false},
        {QStringLiteral("non"), false},
        {QVariant(1.0), false},
        {QVariant(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(DataUtils::checkBool(c.value), c.expected);
    }
}

TEST(DataUtilsCheckString, keepsTextsAndEmptiesEverythingElse)
{
    EXPECT_EQ(DataUtils::checkString(QStringLiteral("abc")), QStringLiteral("abc"));
    EXPECT_EQ(DataUtils::checkString(12), QString());
    EXPECT_EQ(DataUtils::checkString(true), QString());
    EXPECT_EQ(DataUtils::checkString(QVariant()), QString());
}

} // namespace
