// Dashboard refreshes one at a time, with the requests that arrive meanwhile coalesced.

#include "app/screens/dashboard/DashboardRefresher.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <QCoroSignal>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The refreshes' work: each one waits until the test lets it end.
class Gate : public QObject
{
    Q_OBJECT
public:
    int entered = 0;
    bool result = true;

    QCoro::Task<bool> work()
    {
        ++entered;
        co_await qCoro(this, &Gate::opened);
        co_return result;
    }
    void open()
    {
        emit opened();
        QCoreApplication::processEvents();
    }

signals:
    void opened();
};

void runEvents()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST(DashboardRefresherTest, aRequestStartsARefreshFromTheEventLoop)
{
    Gate gate;
    DashboardRefresher refresher([&gate] { return gate.work(); });
    refresher.request();
    EXPECT_EQ(gate.entered, 0) << "the caller's build goes on first";
    EXPECT_TRUE(refresher.isRunning());
    runEvents();
    EXPECT_EQ(gate.entered, 1);
    QSignalSpy finished(&refresher, &DashboardRefresher::finished);
    gate.open();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_TRUE(finished[0][0].toBool());
    EXPECT_FALSE(refresher.isRunning());
    runEvents();
    EXPECT_EQ(gate.entered, 1) << "nothing more was asked";
}

TEST(DashboardRefresherTest, requestsWhileOneRunsLeadToExactlyOneMore)
{
    Gate gate;
    DashboardRefresher refresher([&gate] { return gate.work(); });
    refresher.request();
    runEvents();
    ASSERT_EQ(gate.entered, 1);
    for (int i = 0; i < 5; ++i)
        refresher.request();
    runEvents();
    EXPECT_EQ(gate.entered, 1) << "one at a time";
    EXPECT_TRUE(refresher.isPending());

    gate.open();
    runEvents();
    EXPECT_EQ(gate.entered, 2) << "the five requests are one more refresh";
    EXPECT_FALSE(refresher.isPending());
    gate.open();
    runEvents();
    EXPECT_EQ(gate.entered, 2);
    EXPECT_EQ(refresher.startedCount(), 2);
    EXPECT_EQ(refresher.endedCount(), 2);
    EXPECT_FALSE(refresher.isRunning());
}

TEST(DashboardRefresherTest, aRequestMadeWhileFinishedIsHandledIsServedToo)
{
    Gate gate;
    DashboardRefresher refresher([&gate] { return gate.work(); });
    int asked = 0;
    QObject::connect(&refresher, &DashboardRefresher::finished, &refresher, [&] {
        if (asked++ == 0)
            refresher.request(); // a redraw that asks again
    });
    refresher.request();
    runEvents();
    gate.open();
    runEvents();
    EXPECT_EQ(gate.entered, 2);
    gate.open();
    runEvents();
    EXPECT_EQ(refresher.endedCount(), 2);
    EXPECT_FALSE(refresher.isRunning());
}

TEST(DashboardRefresherTest, waitingEndsWithARefreshBegunAfterTheCall)
{
    Gate gate;
    DashboardRefresher refresher([&gate] { return gate.work(); });
    refresher.request();
    runEvents();
    ASSERT_EQ(gate.entered, 1);

    // Asked while the first runs: the first refresh may have read the data before the call.
    QCoro::Task<> waiting = refresher.requestAndWait();
    gate.open();
    runEvents();
    EXPECT_FALSE(waiting.isReady()) << "the first refresh does not serve it";
    EXPECT_EQ(gate.entered, 2);
    gate.result = false;
    gate.open();
    runEvents();
    EXPECT_TRUE(waiting.isReady()) << "also when that refresh failed";
}

// With joining until the read: requests made before the running refresh reads are served by
// it; a request made once it reads asks for exactly one more, whatever came before.
TEST(DashboardRefresherTest, requestsJoinTheRunningRefreshUntilItReads)
{
    struct Case
    {
        const char *what;
        int beforeRead;
        int afterRead;
        int refreshes;
        int joined;
    };
    const Case cases[] = {
        {"none meanwhile", 0, 0, 1, 0},
        {"before the read", 3, 0, 1, 3},
        {"after the read", 0, 2, 2, 0},
        {"before and after", 2, 2, 2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Gate gate;
        DashboardRefresher *refresher = nullptr;
        // The work reads once the test opens the gate, then ends at the next opening.
        DashboardRefresher joining(
            [&]() -> QCoro::Task<bool> {
                ++gate.entered;
                co_await qCoro(&gate, &Gate::opened);
                refresher->readBegun();
                co_await qCoro(&gate, &Gate::opened);
                co_return true;
            },
            nullptr, DashboardRefresher::Joining::untilRead);
        refresher = &joining;
        joining.request();
        runEvents();
        ASSERT_EQ(gate.entered, 1);
        std::optional<QCoro::Task<>> waiting;
        for (int i = 0; i < c.beforeRead; ++i)
            joining.request();
        if (c.beforeRead > 0)
            waiting.emplace(joining.requestAndWait());
        gate.open(); // reads
        for (int i = 0; i < c.afterRead; ++i)
            joining.request();
        gate.open(); // ends
        runEvents();
        if (waiting) {
            EXPECT_TRUE(waiting->isReady()) << "the refresh it joined served it";
        }
        while (joining.isRunning()) {
            gate.open();
            gate.open();
            runEvents();
        }
        EXPECT_EQ(gate.entered, c.refreshes);
        EXPECT_EQ(joining.endedCount(), c.refreshes);
        EXPECT_EQ(joining.joinedCount(), c.joined + (c.beforeRead > 0 ? 1 : 0));
    }
}

// A refresh that ended before reading (a newer read superseded its first one) served none of
// the requests that joined it: one more runs.
TEST(DashboardRefresherTest, aRefreshEndedBeforeReadingServesNoJoinedRequest)
{
    Gate gate;
    DashboardRefresher joining([&gate] { return gate.work(); }, nullptr,
                               DashboardRefresher::Joining::untilRead);
    joining.request();
    runEvents();
    joining.request();
    EXPECT_EQ(joining.joinedCount(), 1);
    gate.open();
    runEvents();
    EXPECT_EQ(gate.entered, 2);
    gate.open();
    runEvents();
    EXPECT_FALSE(joining.isRunning());
}

#include "DashboardRefresherTest.moc"
