// The pieces of a search: request body, period windows and identifier batches.

#include "app/data/search/SearchQuery.h"

#include <gtest/gtest.h>

namespace {

// Days count from 0 at 1 March 2024: at(2) is midnight on 3 March, and at(30) is 31 March.
QDateTime at(int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(2024, 3, 1).addDays(day), QTime(hour, minute));
}

} // namespace

TEST(SearchQueryTest, theBodyHoldsBothDatesAndTheIdentifiersInOrder)
{
    const QDateTime start(QDate(2024, 3, 5), QTime(8, 30, 15, 42));
    const QDateTime end(QDate(2024, 3, 7), QTime(0, 0));
    // The whole text is compared, so the order of the keys, the three digits of milliseconds and
    // the lack of a zone are all fixed.
    EXPECT_EQ(SearchQuery::body(start, end, {}),
              R"({"dateDebut":"2024-03-05T08:30:15.042","dateFin":"2024-03-07T00:00:00.000",)"
              R"("idDemandePaiements":[]})");
    // B stays before A, as identifiers are not sorted. The quote in the second one is escaped,
    // while the é is written as it is.
    EXPECT_EQ(SearchQuery::body(start, start, {QStringLiteral("B"), QStringLiteral("A\"é")}),
              QStringLiteral(R"({"dateDebut":"2024-03-05T08:30:15.042",)"
                             R"("dateFin":"2024-03-05T08:30:15.042",)"
                             R"("idDemandePaiements":["B","A\"é"]})"));
}

TEST(SearchQueryTest, periodsAreCutIntoTwoDayWindowsClampedToTheEnd)
{
    struct Case
    {
        const char *name;
        QDateTime start;
        QDateTime end;
        QList<std::pair<QDateTime, QDateTime>> windows;
    };
    // Windows end at midnight two days after the day they start on, or at the end if that comes
    // first. Five days from 1 March 09:00 are cut at midnight on 3 and 5 March, and the last
    // window runs to 17:00. A start after the end is pulled back to the end, which leaves one
    // window of no length.
    const Case cases[] = {
        {"within one day", at(0, 9), at(0, 17), {{at(0, 9), at(0, 17)}}},
        {"start after end", at(5, 9), at(2, 17), {{at(2, 17), at(2, 17)}}},
        {"next day", at(0, 9), at(1, 17), {{at(0, 9), at(1, 17)}}},
        {"five days", at(0, 9), at(4, 17), {{at(0, 9), at(2)}, {at(2), at(4)}, {at(4), at(4, 17)}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SearchQuery::windows(c.start, c.end), c.windows);
    }
}

TEST(SearchQueryTest, aThirtyDaySpanGivesSixteenWindowsSharingTheirBoundaryDays)
{
    const auto windows = SearchQuery::windows(at(0, 10), at(30, 10));
    // One window from 10:00 on day 0 to day 2, fourteen whole ones up to day 30, and a last one
    // from midnight to 10:00 on day 30.
    ASSERT_EQ(windows.size(), 16);
    EXPECT_EQ(windows.first().first, at(0, 10));
    for (int index = 1; index < windows.size(); ++index) {
        EXPECT_EQ(windows[index].first, at(2 * index));
        EXPECT_EQ(windows[index - 1].second, windows[index].first);
    }
    EXPECT_EQ(windows.last().second, at(30, 10));
}

TEST(SearchQueryTest, anInvalidDateGivesNoWindow)
{
    EXPECT_TRUE(SearchQuery::windows(QDateTime(), at(3)).isEmpty());
    EXPECT_TRUE(SearchQuery::windows(at(3), QDateTime()).isEmpty());
}

TEST(SearchQueryTest, identifiersGoInBatchesOfTenInTheirOrder)
{
    for (const int count : {0, 1, 10, 11, 23}) {
        SCOPED_TRACE(count);
        QStringList ids;
        for (int index = 0; index < count; ++index)
            ids.append(QString::number(index));
        const QList<QStringList> batches = SearchQuery::batches(ids);
        // Rounds up: 0 identifiers give no batch, 10 give one, 11 give two and 23 give three.
        EXPECT_EQ(batches.size(), (count + 9) / 10);
        QStringList joined;
        for (const QStringList &batch : batches) {
            EXPECT_LE(batch.size(), 10);
            EXPECT_FALSE(batch.isEmpty());
            joined += batch;
        }
        EXPECT_EQ(joined, ids);
    }
}
