// The end of the process: at once when nothing is in flight, else after the work in flight
// (at most the call's time-out plus the time to store its answer), with a notice meanwhile.

#include "app/data/api/ApiAccessDatas.h"
#include "app/data/api/InFlightWork.h"
#include "app/shell/AppExit.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(InFlightWork, countsGuardsAndWaitsForTheLastOne)
{
    ASSERT_TRUE(InFlightWork::idle());
    std::optional<InFlightWork::Guard> first(InFlightWork::hold());
    InFlightWork::Guard second = InFlightWork::hold();
    InFlightWork::Guard moved = std::move(second);
    EXPECT_FALSE(second.held());
    EXPECT_EQ(InFlightWork::count(), 2);

    EXPECT_FALSE(QCoro::waitFor(InFlightWork::waitUntilIdle(std::chrono::milliseconds(50))))
        << "the wait ends at its time-out while work is in flight";

    QTimer::singleShot(30, [&] { first.reset(); });
    QTimer::singleShot(60, [&] { moved.release(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(QCoro::waitFor(InFlightWork::waitUntilIdle(std::chrono::seconds(5))));
    EXPECT_GE(clock.elapsed(), 55);
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_TRUE(InFlightWork::idle());
    moved.release();
    EXPECT_EQ(InFlightWork::count(), 0) << "a guard counts once";
}

namespace {

class AppExitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppExit::setExitFunction([this](int code) { codes.push_back(code); });
        ApiAccess.transferTimeout = std::chrono::milliseconds(200);
        window.resize(400, 300);
        window.show();
    }
    void TearDown() override
    {
        AppExit::setExitFunction({});
        ApiAccess = ApiAccessDatas();
    }

    FinishingNotice *notice() const { return window.findChild<FinishingNotice *>(); }

    std::vector<int> codes;
    QWidget window;
};

} // namespace

TEST_F(AppExitTest, endsAtOnceWithCodeZeroWhenNothingIsInFlight)
{
    AppExit::request(&window);
    EXPECT_EQ(codes, std::vector<int>{0});
    EXPECT_FALSE(AppExit::finishing());
    EXPECT_EQ(notice(), nullptr);
}

TEST_F(AppExitTest, waitsForTheWorkInFlightAndShowsThatTheApplicationIsFinishing)
{
    std::optional<InFlightWork::Guard> sending(InFlightWork::hold());
    AppExit::request(&window);
    EXPECT_TRUE(codes.empty());
    EXPECT_TRUE(AppExit::finishing());
    ASSERT_NE(notice(), nullptr);
    EXPECT_TRUE(notice()->isVisible());
    EXPECT_EQ(notice()->geometry(), window.rect()) << "the notice covers the window";

    AppExit::request(&window);
    QTest::qWait(50);
    EXPECT_TRUE(codes.empty()) << "a second request changes nothing";

    sending.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !codes.empty(); }, 20000));
    EXPECT_EQ(codes, std::vector<int>{0});
    EXPECT_FALSE(AppExit::finishing());
}

TEST_F(AppExitTest, endsAfterTheLongestWaitWhenTheWorkNeverEnds)
{
    EXPECT_EQ(AppExit::longestWait(), std::chrono::milliseconds(200) + AppExit::storeMargin);
    AppExit::setExitFunction([this](int code) { codes.push_back(code); });
    InFlightWork::Guard stuck = InFlightWork::hold();
    ApiAccess.transferTimeout = -AppExit::storeMargin + std::chrono::milliseconds(100);
    QElapsedTimer clock;
    clock.start();
    AppExit::request(&window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !codes.empty(); }, 20000));
    EXPECT_GE(clock.elapsed(), 90);
    EXPECT_EQ(codes, std::vector<int>{0});
}
