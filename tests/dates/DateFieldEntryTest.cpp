#include "common/widgets/input/date/DateFieldEntry.h"

#include <gtest/gtest.h>

namespace {

using EntryPart = DateFieldEntry::Part;
using Typed = DateFieldEntry::Typed;

QDateTime entryDay(int y, int m, int d, QTime time = QTime(0, 0))
{
    return QDateTime(QDate(y, m, d), time);
}

TEST(DateFieldEntryTest, stepsWrapAndClampAsACalendarDoes)
{
    struct Case
    {
        const char *name;
        QDateTime from;
        EntryPart part;
        bool up;
        QDateTime to;
    };
    const Case cases[] = {
        {"31 March, month down", entryDay(2024, 3, 31), EntryPart::month, false,
         entryDay(2024, 2, 29)},
        {"31 March 2023, month down", entryDay(2023, 3, 31), EntryPart::month, false,
         entryDay(2023, 2, 28)},
        {"day 1 down", entryDay(2024, 4, 1), EntryPart::day, false, entryDay(2024, 4, 30)},
        {"last day up", entryDay(2024, 2, 29), EntryPart::day, true, entryDay(2024, 2, 1)},
        {"December up", entryDay(2024, 12, 5), EntryPart::month, true, entryDay(2024, 1, 5)},
        {"January down", entryDay(2024, 1, 5), EntryPart::month, false, entryDay(2024, 12, 5)},
        {"29 February, year up", entryDay(2024, 2, 29), EntryPart::year, true,
         entryDay(2025, 2, 28)},
    };
    for (const Case &c : cases) {
        DateFieldEntry entry(c.from);
        EXPECT_TRUE(c.up ? entry.increment(c.part) : entry.decrement(c.part)) << c.name;
        EXPECT_EQ(entry.date(), c.to) << c.name;
    }

    DateFieldEntry top(entryDay(2100, 6, 1, QTime(9, 30)));
    EXPECT_FALSE(top.increment(EntryPart::year));
    EXPECT_EQ(top.date(), entryDay(2100, 6, 1, QTime(9, 30)));
    DateFieldEntry bottom(entryDay(1900, 6, 1));
    EXPECT_FALSE(bottom.decrement(EntryPart::year));
}

TEST(DateFieldEntryTest, typedNumbersApplyOnceValid)
{
    DateFieldEntry entry(entryDay(2024, 2, 29, QTime(15, 0)));
    EXPECT_EQ(entry.typed(EntryPart::year, "2"), Typed::ignored);
    EXPECT_EQ(entry.typed(EntryPart::year, "2023"), Typed::applied);
    EXPECT_EQ(entry.date(), entryDay(2023, 2, 28)); // clamped, time dropped
    EXPECT_EQ(entry.typed(EntryPart::year, "1899"), Typed::ignored);
    EXPECT_EQ(entry.year(), 2023);

    entry.endEntry();
    EXPECT_EQ(entry.typed(EntryPart::month, "0"), Typed::ignored); // a leading 0 applies nothing
    EXPECT_EQ(entry.typed(EntryPart::month, "05"), Typed::applied);
    EXPECT_EQ(entry.month(), 5);
    EXPECT_EQ(entry.typed(EntryPart::day, "x"), Typed::ignored);
}

TEST(DateFieldEntryTest, aSecondDigitMakingTheDayOrMonthInvalidGoesBackToTheDateBeforeTheEntry)
{
    struct Case
    {
        QDateTime start;
        EntryPart part;
        const char *first;
        QDateTime afterFirst;
        const char *second;
    };
    const Case cases[] = {
        {entryDay(2024, 4, 15), EntryPart::day, "3", entryDay(2024, 4, 3), "32"},
        {entryDay(2024, 4, 15), EntryPart::day, "3", entryDay(2024, 4, 3), "31"}, // 30-day month
        {entryDay(2023, 2, 10), EntryPart::day, "3", entryDay(2023, 2, 3), "30"}, // February
        {entryDay(2024, 6, 20), EntryPart::month, "1", entryDay(2024, 1, 20), "13"},
        {entryDay(2024, 6, 20), EntryPart::month, "0", entryDay(2024, 6, 20), "00"},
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
    DateFieldEntry valid(entryDay(2024, 5, 15));
    valid.typed(EntryPart::day, "3");
    EXPECT_EQ(valid.typed(EntryPart::day, "31"), Typed::applied);
    EXPECT_EQ(valid.date(), entryDay(2024, 5, 31));
}

TEST(DateFieldEntryTest, boxFilterKeepsTheLeadingDigits)
{
    EXPECT_EQ(DateFieldEntry::filtered(EntryPart::day, "123"), "12");
    EXPECT_EQ(DateFieldEntry::filtered(EntryPart::day, "1a2"), "1");
    EXPECT_EQ(DateFieldEntry::filtered(EntryPart::day, "a12"), "");
    EXPECT_EQ(DateFieldEntry::filtered(EntryPart::year, "20245"), "2024");
}

} // namespace
