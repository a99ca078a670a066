#include "common/core/values/Date.h"
#include "common/core/values/YearPeriods.h"

#include "tests/values/ValuesTestEnvironment.h"

#include <gtest/gtest.h>

namespace {

QDateTime local(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

TEST(DateEnvironment, runsInParisTime)
{
    EXPECT_EQ(local(2024, 1, 15, 12).offsetFromUtc(), 3600);
    EXPECT_EQ(local(2024, 7, 15, 12).offsetFromUtc(), 7200);
}

TEST(DateGet, carriesOutOfRangePartsOver)
{
    EXPECT_EQ(Date::get(12, 3, 2024, 10, 20, 30), QDateTime(QDate(2024, 3, 12), QTime(10, 20, 30)));
    EXPECT_EQ(Date::get(31, 2, 2024), local(2024, 3, 2));
    EXPECT_EQ(Date::get(31, 2, 2023), local(2023, 3, 3));
    EXPECT_EQ(Date::get(1, 13, 2023), local(2024, 1, 1));
    EXPECT_EQ(Date::get(0, 3, 2024), local(2024, 2, 29));
    EXPECT_EQ(Date::get(31, 12, 2024, 24), local(2025, 1, 1));
    EXPECT_EQ(Date::minValue(), local(1856, 1, 1));

    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = Date::get(-1, 3, 2024);
    EXPECT_LE(before, now);
    EXPECT_LE(now, QDateTime::currentDateTime());
}

TEST(DateAdd, stepsYearsMonthsAndDaysOnTheCalendar)
{
    struct Case
    {
        QDateTime from;
        int day, month, year;
        QDateTime expected;
    };
    const Case cases[] = {
        {local(2024, 1, 31, 15, 30), 0, 1, 0, local(2024, 2, 29)},
        {local(2023, 1, 31), 0, 1, 0, local(2023, 2, 28)},
        {local(2024, 2, 29), 0, 0, 1, local(2025, 3, 1)},
        {local(2024, 3, 31), 0, -1, 0, local(2024, 2, 29)},
        {local(2024, 1, 15), 0, -1, 0, local(2023, 12, 15)},
        {local(2024, 11, 30), 0, 14, 0, local(2026, 1, 30)},
        {local(2024, 12, 31), 1, 0, 0, local(2025, 1, 1)},
        // Daylight-saving changes in Paris: 31 March and 27 October 2024.
        {local(2024, 3, 30), 1, 0, 0, local(2024, 3, 31)},
        {local(2024, 3, 31), 1, 0, 0, local(2024, 4, 1)},
        {local(2024, 10, 26), 1, 0, 0, local(2024, 10, 27)},
        {local(2024, 10, 27), 1, 0, 0, local(2024, 10, 28)},
        {local(2024, 4, 1), -1, 0, 0, local(2024, 3, 31)},
        {local(2024, 10, 28), -1, 0, 0, local(2024, 10, 27)},
        {local(2024, 3, 25), 10, 0, 0, local(2024, 4, 4)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(Date::add(c.from, c.day, c.month, c.year), c.expected);
    }
    EXPECT_EQ(Date::dec(local(2024, 3, 1), 1), local(2024, 2, 29));
    EXPECT_TRUE(Date::add(QDateTime(), 1).isNull());
}

TEST(DateCompare, treatsMissingDatesAsMatchingAndComparesDaysByDefault)
{
    const QDateTime morning = local(2024, 3, 12, 8);
    const QDateTime evening = local(2024, 3, 12, 20);
    const QDateTime nextDay = local(2024, 3, 13);

    EXPECT_TRUE(Date::compare(QDateTime(), CompareOperators::less, morning));
    EXPECT_TRUE(Date::compare(morning, CompareOperators::more, QDateTime()));
    EXPECT_FALSE(Date::compare(morning, CompareOperators::different, morning));
    EXPECT_TRUE(Date::compare(morning, CompareOperators::equal, evening));
    EXPECT_FALSE(Date::compare(morning, CompareOperators::equal, evening, true));
    EXPECT_TRUE(Date::compare(morning, CompareOperators::less, evening, true));
    EXPECT_TRUE(Date::compare(evening, CompareOperators::less, nextDay));
    EXPECT_TRUE(Date::compare(evening, CompareOperators::lessorequal, morning));
    EXPECT_FALSE(Date::compare(nextDay, CompareOperators::lessorequal, morning));
    EXPECT_TRUE(Date::compare(nextDay, CompareOperators::moreorequal, nextDay));
}

TEST(DateMonths, knowTheirLengthsBoundsAndNames)
{
    EXPECT_EQ(Date::getDaysInMonth(2, 2024), 29);
    EXPECT_EQ(Date::getDaysInMonth(2, 1900), 28);
    EXPECT_EQ(Date::getDaysInMonth(2, 2000), 29);
    EXPECT_EQ(Date::getDaysInMonth(4, 2024), 30);
    EXPECT_EQ(Date::getDaysInMonth(12, 2024), 31);
    EXPECT_EQ(Date::getDaysInMonth(13, 2024), 0);

    EXPECT_EQ(Date::getFirstDayOfMonth(2024, 2), local(2024, 2, 1));
    EXPECT_EQ(Date::getLastDayOfMonth(2024, 2), local(2024, 2, 29));
    EXPECT_EQ(Date::getLastDayOfMonth(2024, 12), local(2024, 12, 31));
    EXPECT_EQ(Date::getFirstMonthOfQuarter(3), 7);
    EXPECT_EQ(Date::getFirstMonthOfSemester(2), 7);

    EXPECT_EQ(Date::getMonthName(2), QStringLiteral("Février"));
    EXPECT_EQ(Date::getMonthName(9, 20), QStringLiteral("Septembre"));
    EXPECT_EQ(Date::getMonthName(6, 3), QStringLiteral("Jui"));
    EXPECT_EQ(Date::getMonthName(7, 3), QStringLiteral("Jui"));
    EXPECT_EQ(Date::getMonthName(5, 6), QStringLiteral("Mai"));
    EXPECT_EQ(Date::getMonthName(13), QString());
    EXPECT_EQ(Date::getMonthName(0), QString());

    EXPECT_EQ(Date::getDaysName(1), QStringLiteral("L"));
    EXPECT_EQ(Date::getDaysName(4), QStringLiteral("J"));
    EXPECT_EQ(Date::getDaysName(7), QStringLiteral("D"));
    EXPECT_EQ(Date::getDaysName(8), QString());
}

TEST(DateDaysBetween, countsCalendarDaysEvenAcrossDaylightSaving)
{
    EXPECT_EQ(Date::getDaysBetweenDates(local(2024, 3, 30, 23), local(2024, 3, 31, 1)), 1);
    EXPECT_EQ(Date::getDaysBetweenDates(local(2024, 3, 1), local(2024, 4, 1)), 31);
    EXPECT_EQ(Date::getDaysBetweenDates(local(2024, 10, 28), local(2024, 10, 27)), -1);
    EXPECT_EQ(Date::getDaysBetweenDates(local(2024, 3, 12, 8), local(2024, 3, 12, 20)), 0);
}

TEST(DateTexts, useTheDayFirstFormAndThe24HourClock)
{
    const QDateTime afternoon = local(2024, 3, 12, 15, 30);
    EXPECT_EQ(Date::toStringFormat(afternoon), QStringLiteral("12/03/2024"));
    EXPECT_EQ(Date::toStringFormat(afternoon, true), QStringLiteral("12/03/2024 15:30"));
    EXPECT_EQ(Date::toStringFormat(local(2024, 3, 12, 0, 5), true),
              QStringLiteral("12/03/2024 00:05"));
    EXPECT_EQ(Date::toStringFormat(QDateTime()), QString());
}

TEST(DateTexts, writeTheLocalDateInTheApplicationsLanguageWhateverThePlatformLocale)
{
    // An English Windows or LANG=C.UTF-8 must not put English months inside French texts.
    for (const QLocale &platform : {frenchLocale(), englishLocale(), QLocale::c()}) {
        ScopedLocale scoped(platform);
        EXPECT_EQ(Date::getLocalString(local(2024, 3, 12, 15)), QStringLiteral("12 mars 2024"))
            << platform.name().toStdString();
        EXPECT_EQ(Date::getLocalString(local(2026, 12, 15)), QStringLiteral("15 déc. 2026"))
            << platform.name().toStdString();
    }
    EXPECT_EQ(Date::getLocalString(QDateTime()), QStringLiteral("null"));
}

TEST(YearPeriods, keepTheirOrderAndTextForm)
{
    EXPECT_EQ(int(YearPeriods::month), 0);
    EXPECT_EQ(int(YearPeriods::semester), 2);
    EXPECT_EQ(int(YearPeriods::year), 3);
    EXPECT_EQ(toString(YearPeriods::quarter), QStringLiteral("YearPeriods.quarter"));
    EXPECT_EQ(allYearPeriods.size(), 4u);
}

} // namespace
