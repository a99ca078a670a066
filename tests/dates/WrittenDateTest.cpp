/*
 * Checks the date reader against a table of texts, each paired with the parts it must give or with
 * nothing. The reader returns day, month and year without judging whether they make a real day, so
 * the table fixes the accepted spellings and their limits.
 */
#include "common/widgets/input/date/WrittenDate.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The text is UTF-8; read is empty when the text must be refused.
struct WrittenCase
{
    const char *text;
    std::optional<WrittenDate::Parts> read;
};

// Takes the parts in day, month, year order and wraps them in an optional, so that they fit the
// table beside nullopt.
std::optional<WrittenDate::Parts> on(int day, int month, int year)
{
    return WrittenDate::Parts{.day = day, .month = month, .year = year};
}

// A date as people write or copy it is read whole, the time after it included; a text that
// holds anything more, or less, names no date.
TEST(WrittenDateTest, aDateIsReadWholeOrNotAtAll)
{
    // Some pairs of rows mark a limit. Eight digits are read as 12 04 1958, nine are refused. 25
    // May 2026 is a Monday, so "lundi" is accepted and "mardi" refused. A time is checked, then
    // dropped: 25:00 and 8:75 spoil the text, while an offset or a Z leaves the day as written.
    const WrittenCase cases[] = {
        {"12/04/1958", on(12, 4, 1958)},
        {" 12 / 04 / 1958\r\n", on(12, 4, 1958)},
        {"12.04.1958", on(12, 4, 1958)},
        {"12-04-1958", on(12, 4, 1958)},
        {"12 04 1958", on(12, 4, 1958)},
        {"12041958", on(12, 4, 1958)},
        {"12/04/1958 00:00", on(12, 4, 1958)},
        {"3/4/1958 8:15", on(3, 4, 1958)},
        {"12/04/1958 08:15:30", on(12, 4, 1958)},
        {"12/04/1958, 23:59", on(12, 4, 1958)},
        {"1958-04-12", on(12, 4, 1958)},
        {"1958-04-12T00:00:00", on(12, 4, 1958)},
        {"1958-04-12 00:00:00.000", on(12, 4, 1958)},
        {"1958-04-12T08:15:00.000+02:00", on(12, 4, 1958)},
        {"1958-04-12T23:30:00Z", on(12, 4, 1958)},
        {"25 mai 2026", on(25, 5, 2026)},
        {"25 MAI 2026", on(25, 5, 2026)},
        {"25\u00A0mai\u00A02026", on(25, 5, 2026)},
        {"1er mai 2026", on(1, 5, 2026)},
        {"lundi 25 mai 2026", on(25, 5, 2026)},
        {"Lun. 25 mai 2026", on(25, 5, 2026)},
        {"25 mai 2026 à 14h30", on(25, 5, 2026)},
        {"25 mai 2026 8h", on(25, 5, 2026)},
        {"3 févr. 1958", on(3, 2, 1958)},
        {"3 fevrier 1958", on(3, 2, 1958)},
        {"15 août 1958", on(15, 8, 1958)},
        {"15 aout 1958", on(15, 8, 1958)},
        {"4 sept. 1958", on(4, 9, 1958)},
        {"4 juil 1958", on(4, 7, 1958)},
        {"12 Décembre 1958", on(12, 12, 1958)},
        {"12 DECEMBRE 1958", on(12, 12, 1958)},
        // Parts as written: whether they make a day is the field's to judge.
        {"31/04/1958", on(31, 4, 1958)},
        {"12/04/1850", on(12, 4, 1850)},
        // Anything more, or less.
        {"12/04/19581", std::nullopt},
        {"120419581", std::nullopt},
        {"12/04/58", std::nullopt},
        {"12/04", std::nullopt},
        {"le 12/04/1958", std::nullopt},
        {"12/04/1958 abc", std::nullopt},
        {"12/04/1958 25:00", std::nullopt},
        {"12/04/1958 8:75", std::nullopt},
        {"1958-04-12T", std::nullopt},
        {"mardi 25 mai 2026", std::nullopt},
        {"25 mai", std::nullopt},
        {"25 maison 2026", std::nullopt},
        {"demain", std::nullopt},
        {"", std::nullopt},
    };
    for (const WrittenCase &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<WrittenDate::Parts> read = WrittenDate::read(QString::fromUtf8(c.text));
        // Stops the test on a mismatch, so that below this line both sides hold a value or neither
        // does, and c.read can be dereferenced once read is known to be set.
        ASSERT_EQ(read.has_value(), c.read.has_value());
        if (!read)
            continue;
        EXPECT_EQ(read->day, c.read->day);
        EXPECT_EQ(read->month, c.read->month);
        EXPECT_EQ(read->year, c.read->year);
    }
}

} // namespace
