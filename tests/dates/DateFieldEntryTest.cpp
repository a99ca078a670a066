/*
 * Drives DateFieldEntry by plain calls, with no widget or event loop, to pin down how day, month
 * and year texts turn into a date or into none. A date goes in through the constructor or
 * setDate(); typed() then takes one box's whole text at a time and reports whether the held date
 * changed. finish() closes the typing and settles parts left incomplete, so it has to come after
 * the typed() calls. Arrow steps and a refused text act on the same held state, which the tests
 * read back through date(), the box texts and the fault text.
 */
#include "common/widgets/input/date/DateFieldEntry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using EntryPart = DateFieldEntry::Part;
using Typed = DateFieldEntry::Typed;

QDateTime entryDay(int y, int m, int d, QTime time = QTime(0, 0))
{
    return QDateTime(QDate(y, m, d), time);
}

// A step wraps inside its own part and carries nothing into the next one: day 1 of April going
// down gives 30 April, not 31 March, and December going up gives January of the same year. When
// the new month or year lacks the day, the day drops to the last one there, so 31 March 2024 less
// a month is 29 February.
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

    // The year does not wrap as the day and month do: at 2100 or 1900 the step returns false. The
    // 9:30 shows that a refused step leaves the time alone too.
    DateFieldEntry top(entryDay(2100, 6, 1, QTime(9, 30)));
    EXPECT_FALSE(top.increment(EntryPart::year));
    EXPECT_EQ(top.date(), entryDay(2100, 6, 1, QTime(9, 30)));
    DateFieldEntry bottom(entryDay(1900, 6, 1));
    EXPECT_FALSE(bottom.decrement(EntryPart::year));
}

// The parts typed one box after the other, as the boxes hold them after each key: the date
// they make at once, or none, and what the typing's end makes of them.
TEST(DateFieldEntryTest, typedPartsAreTheDateWhenTheyMakeOneTogetherAndNoneOtherwise)
{
    struct Step
    {
        EntryPart part;
        const char *text;
        Typed typed;
        QDateTime held; // invalid: no date
    };
    struct Case
    {
        const char *name;
        QDateTime start;
        std::vector<Step> steps;
        QDateTime finished; // invalid: no date once the typing ends
    };
    // A default QDateTime is invalid and compares equal to another invalid one, so comparing with
    // it checks that no date is held.
    const QDateTime none;
    // Expected dates are at midnight unless a time is given, so the first case also shows that
    // typing drops the 14:25 it started with.
    const Case cases[] = {
        {"12/04/1958 typed over 3 June 2024",
         entryDay(2024, 6, 3, QTime(14, 25)),
         {{EntryPart::day, "1", Typed::changed, entryDay(2024, 6, 1)},
          {EntryPart::day, "12", Typed::changed, entryDay(2024, 6, 12)},
          {EntryPart::month, "0", Typed::kept, entryDay(2024, 6, 12)},
          {EntryPart::month, "04", Typed::changed, entryDay(2024, 4, 12)},
          {EntryPart::year, "1", Typed::kept, entryDay(2024, 4, 12)},
          {EntryPart::year, "19", Typed::kept, entryDay(2024, 4, 12)},
          {EntryPart::year, "1958", Typed::changed, entryDay(1958, 4, 12)}},
         entryDay(1958, 4, 12)},
        {"the 31st of a 30-day month is no date, not the 30th nor the date before",
         entryDay(2024, 5, 15),
         {{EntryPart::day, "3", Typed::changed, entryDay(2024, 5, 3)},
          {EntryPart::day, "31", Typed::changed, entryDay(2024, 5, 31)},
          {EntryPart::month, "04", Typed::changed, none}},
         none},
        {"a month typed next makes the day exist again",
         entryDay(2023, 2, 10),
         {{EntryPart::day, "30", Typed::changed, none},
          {EntryPart::month, "3", Typed::changed, entryDay(2023, 3, 30)}},
         entryDay(2023, 3, 30)},
        {"29 February of a common year is no date",
         entryDay(2024, 2, 29),
         {{EntryPart::year, "2023", Typed::changed, none}},
         none},
        {"day 32, month 13, month 00",
         entryDay(2024, 6, 20),
         {{EntryPart::day, "32", Typed::changed, none},
          {EntryPart::day, "2", Typed::changed, entryDay(2024, 6, 2)},
          {EntryPart::month, "13", Typed::changed, none},
          {EntryPart::month, "00", Typed::kept, none}},
         none},
        {"a year out of range",
         entryDay(2024, 6, 20),
         {{EntryPart::year, "1899", Typed::changed, none}},
         none},
        {"a year of five digits",
         entryDay(2024, 6, 20),
         {{EntryPart::year, "1958", Typed::changed, entryDay(1958, 6, 20)},
          {EntryPart::year, "19581", Typed::changed, none}},
         none},
        {"a year cut short when the typing ends",
         entryDay(2024, 6, 20),
         {{EntryPart::year, "58", Typed::kept, entryDay(2024, 6, 20)}},
         none},
        {"an emptied day when the typing ends",
         entryDay(2024, 6, 20),
         {{EntryPart::day, "", Typed::kept, entryDay(2024, 6, 20)}},
         none},
        {"a leading zero waits for its digit",
         entryDay(2024, 6, 20),
         {{EntryPart::day, "0", Typed::kept, entryDay(2024, 6, 20)},
          {EntryPart::day, "05", Typed::changed, entryDay(2024, 6, 5)}},
         entryDay(2024, 6, 5)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One entry lives through all the steps of a case, so their order matters: "31" is a date
        // while the month is still May and stops being one when "04" follows.
        DateFieldEntry entry(c.start);
        for (const Step &step : c.steps) {
            SCOPED_TRACE(step.text);
            // The result tells whether the held date differs from the one before the key. Going
            // from a date to none counts as changed, while "00" typed when there is already none
            // is kept.
            EXPECT_EQ(entry.typed(step.part, step.text), step.typed);
            EXPECT_EQ(entry.date(), step.held);
            EXPECT_EQ(entry.partText(step.part), QString::fromLatin1(step.text)) << "as typed";
        }
        // Read before finish(), which can itself drop the date: year "58" still holds 20 June 2024
        // here and holds none afterwards, so finish() returns true. A five-digit year already held
        // none, so it returns false.
        const QDateTime before = entry.date();
        EXPECT_EQ(entry.finish(), before != c.finished);
        EXPECT_EQ(entry.date(), c.finished);
        EXPECT_EQ(entry.isDate(), c.finished.isValid());
        // Parts that make a date show its numbers again; parts that make none stay as typed,
        // and the field says why.
        EXPECT_EQ(entry.hasTypedParts(), !c.finished.isValid());
        EXPECT_EQ(entry.faultText().isEmpty(), c.finished.isValid());
    }
}

TEST(DateFieldEntryTest, partsThatMakeNoDateAreShownAndToldAsTyped)
{
    DateFieldEntry entry(entryDay(2024, 5, 15));
    entry.typed(EntryPart::day, "31");
    entry.typed(EntryPart::month, "04");
    entry.typed(EntryPart::year, "1958");
    // The month keeps its typed zero, "04" and not "4".
    EXPECT_EQ(entry.typedText(), "31/04/1958");
    EXPECT_EQ(entry.faultText(), "Ce n'est pas une date");
    // Where the calendar and the arrows start from.
    EXPECT_EQ(entry.lastDate(), entryDay(2024, 5, 31));
    // An arrow step starts from there and holds a date again.
    EXPECT_TRUE(entry.increment(EntryPart::day));
    EXPECT_EQ(entry.date(), entryDay(2024, 5, 1));
    EXPECT_FALSE(entry.hasTypedParts());

    DateFieldEntry early(entryDay(2024, 5, 15));
    early.typed(EntryPart::year, "1899");
    // 15 May exists in 1899, so the fault names the range of years instead of saying that it is
    // not a date.
    EXPECT_EQ(early.faultText(), "Année entre 1900 et 2100");
    // The owner's date replaces what was typed.
    early.setDate(entryDay(1960, 1, 2));
    EXPECT_TRUE(early.isDate());
    EXPECT_EQ(early.partText(EntryPart::year), "1960");
}

TEST(DateFieldEntryTest, aBoxKeepsEveryDigitTypedAndNothingElse)
{
    EXPECT_EQ(DateFieldEntry::filtered("123"), "123");
    EXPECT_EQ(DateFieldEntry::filtered("1a2"), "12");
    // The fifth digit is not cut off, which would turn a mistyped year into the plausible 2024.
    EXPECT_EQ(DateFieldEntry::filtered("20245"), "20245");
}

// A text pasted that is no date: the field holds none, shows the text as it came and says it
// is not a date; a part typed next begins from empty boxes.
TEST(DateFieldEntryTest, aRefusedTextIsShownAndHoldsNoDate)
{
    DateFieldEntry entry(entryDay(2024, 5, 15));
    EXPECT_TRUE(entry.refuse(" le 12/04/1958\n"));
    EXPECT_FALSE(entry.isDate());
    EXPECT_EQ(entry.typedText(), "le 12/04/1958");
    EXPECT_EQ(entry.faultText(), "Ce n'est pas une date");
    EXPECT_EQ(entry.partText(EntryPart::day), "");
    EXPECT_FALSE(entry.finish()) << "still none when the typing ends";
    EXPECT_EQ(entry.typedText(), "le 12/04/1958");
    // The month and year boxes are empty after the refusal, so a lone day makes no date and the
    // entry still holds none, hence kept.
    EXPECT_EQ(entry.typed(EntryPart::day, "3"), Typed::kept);
    EXPECT_EQ(entry.typedText(), "3//");
}

} // namespace
