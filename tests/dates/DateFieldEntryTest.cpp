#include "common/widgets/input/date/DateFieldEntry.h"

#include <gtest/gtest.h>

namespace {

using Part = DateFieldEntry::Part;
using Typed = DateFieldEntry::Typed;

QDateTime day(int y, int m, int d, QTime time = QTime(0, 0))
{
    return QDateTime(QDate(y, m, d), time);
}

TEST(DateFieldEntryTest, stepsWrapAndClampAsACalendarDoes)
{
    struct Case
    {
        const char *name;
        QDateTime from;
        Part part;
        bool up;
        QDateTime to;
    };
    const Case cases[] = {
        {"31 March, month down", day(2024, 3, 31), Part::month, false, day(2024, 2, 29)},
        {"31 March 2023, month down", day(2023, 3, 31), Part::month, false, day(2023, 2, 28)},
        {"day 1 down", day(2024, 4, 1), Part::day, false, day(2024, 4, 30)},
        {"last day up", day(2024, 2, 29), Part::day, true, day(2024, 2, 1)},
        {"December up", day(2024, 12, 5), Part::month, true, day(2024, 1, 5)},
        {"January down", day(2024, 1, 5), Part::month, false, day(2024, 12, 5)},
        {"29 February, year up", day(2024, 2, 29), Part::year, true, day(2025, 2, 28)},
    };
    for (const Case &c : cases) {
        DateFieldEntry entry(c.from);
        EXPECT_TRUE(c.up ? entry.increment(c.part) : entry.decrement(c.part)) << c.name;
        EXPECT_EQ(entry.date(), c.to) << c.name;
    }

    DateFieldEntry top(day(2100, 6, 1, QTime(9, 30)));
    EXPECT_FALSE(top.increment(Part::year));
    EXPECT_EQ(top.date(), day(2100, 6, 1, QTime(9, 30)));
    DateFieldEntry bottom(day(1900, 6, 1));
    EXPECT_FALSE(bottom.decrement(Part::year));
}

TEST(DateFieldEntryTest, typedNumbersApplyOnceValid)
{
    DateFieldEntry entry(day(2024, 2, 29, QTime(15, 0)));
    EXPECT_EQ(entry.typed(Part::year, "2"), Typed::ignored);
    EXPECT_EQ(entry.typed(Part::year, "2023"), Typed::applied);
    EXPECT_EQ(entry.date(), day(2023, 2, 28)); // clamped, time dropped
    EXPECT_EQ(entry.typed(Part::year, "1899"), Typed::ignored);
    EXPECT_EQ(entry.year(), 2023);

    entry.endEntry();
    EXPECT_EQ(entry.typed(Part::month, "0"), Typed::ignored); // a leading 0 applies nothing
    EXPECT_EQ(entry.typed(Part::month, "05"), Typed::applied);
    EXPECT_EQ(entry.month(), 5);
    EXPECT_EQ(entry.typed(Part::day, "x"), Typed::ignored);
}

TEST(DateFieldEntryTest, aSecondDigitMakingTheDayOrMonthInvalidGoesBackToTheDateBeforeTheEntry)
{
    struct Case
    {
        QDateTime start;
        Part part;
        const char *first;
        QDateTime afterFirst;
        const char *second;
    };
    const Case cases[] = {
        {day(2024, 4, 15), Part::day, "3", day(2024, 4, 3), "32"},
        {day(2024, 4, 15), Part::day, "3", day(2024, 4, 3), "31"}, // 30-day month
        {day(2023, 2, 10), Part::day, "3", day(2023, 2, 3), "30"}, // February
        {day(2024, 6, 20), Part::month, "1", day(2024, 1, 20), "13"},
        {day(2024, 6, 20), Part::month, "0", day(2024, 6, 20), "00"},
    };
    for (const Case &c : cases) {
        DateFieldEntry entry(c.start);
        entry.typed(c.part, c.first);
        EXPECT_EQ(entry.date(), c.afterFirst) << c.second;
        EXPECT_EQ(entry.typed(c.part, c.second), Typed::reverted) << c.second;
        EXPECT_EQ(entry.date(), c.start) << c.second;
        EXPECT_FALSE(entry.entryRunning());
    }

    // Within a valid month the second digit applies.
    DateFieldEntry valid(day(2024, 5, 15));
    valid.typed(Part::day, "3");
    EXPECT_EQ(valid.typed(Part::day, "31"), Typed::applied);
    EXPECT_EQ(valid.date(), day(2024, 5, 31));
}

TEST(DateFieldEntryTest, boxFilterKeepsTheLeadingDigits)
{
    EXPECT_EQ(DateFieldEntry::filtered(Part::day, "123"), "12");
    EXPECT_EQ(DateFieldEntry::filtered(Part::day, "1a2"), "1");
    EXPECT_EQ(DateFieldEntry::filtered(Part::day, "a12"), "");
    EXPECT_EQ(DateFieldEntry::filtered(Part::year, "20245"), "2024");
}

} // namespace
