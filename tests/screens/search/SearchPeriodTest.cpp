// The 30-day rule of the search period.

#include "app/screens/search/SearchPeriod.h"
#include "tests/screens/support/ScreenTest.h"

#include <gtest/gtest.h>

namespace {

// Takes a month and day of 2024, a leap year, so spans that cross February count 29 days. The hour
// defaults to midnight, the time a computed bound falls on.
QDateTime day(int month, int dayOfMonth, int hour = 0)
{
    return QDateTime(QDate(2024, month, dayOfMonth), QTime(hour, 0));
}

} // namespace

TEST(SearchPeriodTest, startsThirtyDaysBeforeNowAtMidnight)
{
    // From 15 March, 15 days back reach 29 February and 15 more reach 14 February. The begin drops
    // to midnight while the end keeps its 14:00.
    const SearchPeriod period = SearchPeriod::lastDays(day(3, 15, 14));
    EXPECT_EQ(period.begin, day(2, 14));
    EXPECT_EQ(period.end, day(3, 15, 14));
    EXPECT_EQ(period.days(), 30);
}

TEST(SearchPeriodTest, aChangeThatMakesThePeriodLongerThanThirtyDaysMovesTheOtherDate)
{
    using Moved = SearchPeriod::Moved;
    struct Case
    {
        // Printed with each failed expectation, since all cases share one loop.
        const char *what;
        bool changeBegin;
        QDateTime date;
        Moved moved;
        QDateTime begin;
        QDateTime end;
    };
    // The period before each change: 1 March to 20 March, 10:00.
    const Case cases[] = {
        {"begin 45 days before the end", true, day(2, 4), Moved::end, day(2, 4), day(3, 5)},
        {"begin exactly 30 days before the end", true, day(2, 19, 18), Moved::none, day(2, 19, 18),
         day(3, 20, 10)},
        {"begin 31 days before the end", true, day(2, 18), Moved::end, day(2, 18), day(3, 19)},
        {"begin after the end", true, day(3, 25), Moved::none, day(3, 25), day(3, 20, 10)},
        {"end 45 days after the begin", false, day(4, 15, 9), Moved::begin, day(3, 16),
         day(4, 15, 9)},
        {"end exactly 30 days after the begin", false, day(3, 31, 23), Moved::none, day(3, 1),
         day(3, 31, 23)},
        {"end 31 days after the begin", false, day(4, 1), Moved::begin, day(3, 2), day(4, 1)},
    };
    for (const Case &test : cases) {
        // Built anew for each case, because setBegin and setEnd change the period in place. With
        // the begin set to 4 February, the span to 20 March is 45 days, so the end becomes 4
        // February plus 30 days, 5 March at midnight.
        SearchPeriod period{day(3, 1), day(3, 20, 10)};
        const Moved moved =
            test.changeBegin ? period.setBegin(test.date) : period.setEnd(test.date);
        EXPECT_EQ(moved, test.moved) << test.what;
        EXPECT_EQ(period.begin, test.begin) << test.what;
        EXPECT_EQ(period.end, test.end) << test.what;
        // Also holds for the reversed period, 25 March to 20 March, which is left as given.
        EXPECT_LE(period.days(), SearchPeriod::maxDays) << test.what;
    }
}

TEST(SearchPeriodTest, theMessageNamesTheDateThatWasMoved)
{
    EXPECT_EQ(SearchPeriod::movedMessage(SearchPeriod::Moved::end),
              QStringLiteral("La période sélectionnée est supérieure à 30 jours. La date de fin de "
                             "période a été modifiée à 30 jours."));
    EXPECT_EQ(SearchPeriod::movedMessage(SearchPeriod::Moved::begin),
              QStringLiteral("La période sélectionnée est supérieure à 30 jours. La date de début "
                             "de période a été modifiée à 30 jours."));
}
