// The background URSSAF connection: auto-connect conditions, one request at a time, the
// back-off after refused credentials, and the network state the system reports, which only
// ever makes the keeper ask sooner.

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/api/Api.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/shell/AppFlags.h"
#include "app/shell/AppServices.h"
#include "app/shell/connection/AutoConnectBackoff.h"
#include "app/shell/connection/UrssafConnectionKeeper.h"
#include "common/widgets/kit/KitTime.h"
#include "tests/support/fakes/FakeConnectivityProbe.h"
#include "tests/support/urssaf/UrssafTestServer.h"

#include <QCoroTask>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using Endpoint = UrssafTestServer::Endpoint;

TEST(AutoConnectBackoff, waitsLongerAfterEachFailureOfTheSameCredentials)
{
    const QByteArray wrong = AutoConnectBackoff::fingerprint("id", "faux");
    const QByteArray right = AutoConnectBackoff::fingerprint("id", "vrai");
    EXPECT_NE(AutoConnectBackoff::fingerprint("ab", "c"),
              AutoConnectBackoff::fingerprint("a", "bc"));
    EXPECT_FALSE(wrong.contains("faux")) << "only a digest is kept";

    AutoConnectBackoff backoff;
    EXPECT_TRUE(backoff.allows(0, wrong));
    const qint64 expected[] = {5'000, 10'000, 20'000, 40'000, 80'000, 160'000, 300'000, 300'000};
    qint64 now = 1000;
    for (const qint64 delay : expected) {
        backoff.failed(now, wrong);
        EXPECT_EQ(backoff.delayMs(), delay);
        EXPECT_FALSE(backoff.allows(now + delay - 1, wrong));
        EXPECT_TRUE(backoff.allows(now, right)) << "corrected credentials try at once";
        now += delay;
        EXPECT_TRUE(backoff.allows(now, wrong));
    }
    backoff.failed(now, right);
    EXPECT_EQ(backoff.delayMs(), 5'000) << "other credentials start again from the first wait";
    backoff.reset();
    EXPECT_FALSE(backoff.waiting());
    EXPECT_TRUE(backoff.allows(now, right));
}

namespace {

class ConnectionKeeperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppFlags::reset();
        ApiAccess = ApiAccessDatas();
        ApiAccess.apiBaseUrl = server.baseUrl();
        ApiAccess.clientId = QStringLiteral("test-client-id");
        ApiAccess.clientSecret = QStringLiteral("test-client-secret");
        ApiAccess.transferTimeout = std::chrono::seconds(10);
        QuarvoCompta::connected = true;
        network.connections = QList{ConnectionKind::Ethernet};
        AppServices::install({.connectivity = &network});
        keeper =
            std::make_unique<UrssafConnectionKeeper>(ApiAccess, UrssafConnectionKeeper::Options{});
    }

    void TearDown() override
    {
        keeper.reset();
        AppServices::install({});
        QuarvoCompta::connected = false;
        ApiAccess = ApiAccessDatas();
        AppFlags::reset();
    }

    // One auto-connect tick, waited for until its token request (if any) has ended.
    void tick()
    {
        keeper->autoConnectTick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !keeper->autoConnectPending(); }, 15000));
    }
    qsizetype tokenRequests() const { return server.requests(Endpoint::token).size(); }

    UrssafTestServer server;
    FakeConnectivityProbe network;
    std::unique_ptr<UrssafConnectionKeeper> keeper;
};

} // namespace

TEST_F(ConnectionKeeperTest, requestsATokenOnlyWhenEveryConditionHolds)
{
    const struct
    {
        const char *name;
        std::function<void()> spoil;
    } cases[] = {
        {"no accounting database", [] { QuarvoCompta::connected = false; }},
        {"no client identifier", [] { ApiAccess.clientId.clear(); }},
        {"no client secret", [] { ApiAccess.clientSecret.clear(); }},
        {"a valid token held",
         [] {
             ApiAccess.accessToken = QStringLiteral("T");
             ApiAccess.expiration = QDateTime::currentDateTime().addSecs(60);
         }},
        {"a token request under way", [] { ApiAccess.isConnecting = true; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.spoil();
        tick();
        EXPECT_EQ(tokenRequests(), 0);
    }

    // Whatever network the system reports: the report may be out of date, URSSAF tells.
    const struct
    {
        const char *name;
        std::optional<QList<ConnectionKind>> reported;
    } reports[] = {
        {"no network", QList<ConnectionKind>{}},
        {"a network the platform cannot tell", std::nullopt},
        {"Bluetooth only", QList{ConnectionKind::Bluetooth}},
        {"Wi-Fi", QList{ConnectionKind::Wifi}},
    };
    for (const auto &report : reports) {
        SCOPED_TRACE(report.name);
        TearDown();
        SetUp();
        network.connections = report.reported;
        const qsizetype before = tokenRequests();
        QCoro::waitFor(keeper->watchdogTick());
        tick();
        EXPECT_EQ(tokenRequests(), before + 1);
        EXPECT_TRUE(ApiAccess.checkConnexion());
    }
    const qsizetype asked = tokenRequests();
    tick();
    EXPECT_EQ(tokenRequests(), asked) << "a valid token is kept";

    // An expired token is not refreshed: the next tick asks for a new one.
    ApiAccess.expiration = QDateTime::currentDateTime().addSecs(-1);
    tick();
    EXPECT_EQ(tokenRequests(), asked + 1);
}

TEST_F(ConnectionKeeperTest, aTickWhileATokenRequestRunsStartsNone)
{
    kit::ManualClock clock;
    ApiAccess.transferTimeout = std::chrono::milliseconds(300);
    UrssafTestServer::Reply hang;
    hang.behaviour = UrssafTestServer::Behaviour::hang;
    server.enqueue(Endpoint::token, hang);

    keeper->autoConnectTick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tokenRequests() == 1; }, 30000));
    keeper->autoConnectTick();
    keeper->autoConnectTick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !keeper->autoConnectPending(); }, 20000));
    EXPECT_EQ(tokenRequests(), 1);
    EXPECT_FALSE(ApiAccess.checkConnexion());
    EXPECT_EQ(keeper->backoff().delayMs(), 5'000) << "no answer waits too";

    clock.advance(5'000);
    tick();
    EXPECT_EQ(tokenRequests(), 2) << "a failed request is tried again after the first wait";
    EXPECT_TRUE(ApiAccess.checkConnexion());
    EXPECT_FALSE(keeper->backoff().waiting());
}

TEST_F(ConnectionKeeperTest, refusedCredentialsWaitForTheBackOffAndNewOnesTryAtOnce)
{
    kit::ManualClock clock;
    ApiAccess.clientSecret = QStringLiteral("wrong");
    tick();
    ASSERT_EQ(tokenRequests(), 1);
    EXPECT_TRUE(ApiAccess.lastConnexionRefused);
    EXPECT_TRUE(keeper->backoff().waiting());

    for (int elapsed = 500; elapsed < 5'000; elapsed += 500) {
        clock.advance(500);
        tick();
    }
    EXPECT_EQ(tokenRequests(), 1) << "no second request before the back-off";
    clock.advance(500);
    tick();
    EXPECT_EQ(tokenRequests(), 2) << "the same credentials once the wait is over";
    EXPECT_EQ(keeper->backoff().delayMs(), 10'000);

    // The user corrects the secret: the very next tick asks.
    ApiAccess.clientSecret = QStringLiteral("test-client-secret");
    clock.advance(500);
    tick();
    EXPECT_EQ(tokenRequests(), 3);
    EXPECT_TRUE(ApiAccess.checkConnexion());
    EXPECT_FALSE(keeper->backoff().waiting());
}

// URSSAF's token endpoint failing (an error status, a certificate the client refuses) for a
// minute of the keeper's own ticks: a handful of attempts, not one every half second.
TEST_F(ConnectionKeeperTest, anOutageCostsAHandfulOfTokenRequestsAMinute)
{
    struct Outage
    {
        const char *name;
        UrssafTestServer::Security security;
    };
    for (const Outage outage :
         {Outage{"an error status", UrssafTestServer::Security::plain},
          Outage{"a refused certificate", UrssafTestServer::Security::selfSignedTls}}) {
        SCOPED_TRACE(outage.name);
        TearDown();
        SetUp();
        UrssafTestServer failing(outage.security);
        UrssafTestServer::Reply serverError;
        serverError.status = 500;
        serverError.body = R"({"error":"server_error"})";
        failing.setDefaultReply(Endpoint::token, serverError);
        ApiAccess.apiBaseUrl = failing.baseUrl();
        kit::ManualClock clock;
        keeper->start();
        for (int elapsed = 0; elapsed < 60'000; elapsed += 500) {
            clock.advance(500);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !keeper->autoConnectPending(); }, 15000));
        }
        // At 0.5 s, then 5, 10 and 20 s after each failure: 0.5, 5.5, 15.5, 35.5.
        EXPECT_EQ(failing.connections(), 4);
        EXPECT_EQ(keeper->backoff().delayMs(), 40'000);
        EXPECT_FALSE(ApiAccess.checkConnexion());
        // Its timers go before the clock they run on.
        keeper.reset();
    }
}

// A token the user asked for (the credentials dialog's connection) forgets the failures, and a
// failed one of theirs starts the waits again from the first.
TEST_F(ConnectionKeeperTest, theUsersOwnAttemptStartsTheWaitsAgain)
{
    kit::ManualClock clock;
    // Four of the keeper's requests, the user's, the keeper's again.
    for (int failure = 0; failure < 6; ++failure)
        server.enqueue(Endpoint::token, UrssafTestServer::htmlBadGateway());
    for (const int wait : {0, 5'000, 10'000, 20'000}) {
        clock.advance(wait);
        tick();
    }
    ASSERT_EQ(tokenRequests(), 4);
    ASSERT_EQ(keeper->backoff().delayMs(), 40'000);

    // As the dialog does, 1 s later: it fails too, and the keeper waits 5 s from its next tick.
    clock.advance(1'000);
    EXPECT_FALSE(QCoro::waitFor(ApiAccess.connexion()));
    ASSERT_EQ(tokenRequests(), 5);
    for (int elapsed = 500; elapsed <= 5'000; elapsed += 500) {
        clock.advance(500);
        tick();
    }
    EXPECT_EQ(tokenRequests(), 5) << "the first wait after the user's attempt";
    clock.advance(500);
    tick();
    EXPECT_EQ(tokenRequests(), 6) << "not the 40 s earned before it";
    EXPECT_EQ(keeper->backoff().delayMs(), 10'000);

    // The user's attempt that gives a token forgets every failure.
    EXPECT_TRUE(QCoro::waitFor(ApiAccess.connexion()));
    tick();
    EXPECT_FALSE(keeper->backoff().waiting());
    ApiAccess.expiration = QDateTime::currentDateTime().addSecs(-1);
    tick();
    EXPECT_EQ(tokenRequests(), 8) << "an expired token is asked for again at once";
}

// The system's report of the network never changes (a backend that keeps its first answer for
// the life of the process): it neither stops the keeper nor drops a token. Started while URSSAF
// was out of reach, the keeper tries again at its back-off pace and connects once it answers.
TEST_F(ConnectionKeeperTest, aReportThatNeverChangesNeitherStopsNorDropsAnything)
{
    kit::ManualClock clock;
    network.connections = QList<ConnectionKind>{};
    ApiAccess.apiBaseUrl = UrssafTestServer::closedAddress();
    QCoro::waitFor(keeper->watchdogTick());
    tick();
    EXPECT_FALSE(ApiAccess.checkConnexion());
    EXPECT_EQ(keeper->backoff().delayMs(), 5'000) << "URSSAF out of reach waits as any failure";

    // URSSAF within reach again; the report still says no network.
    ApiAccess.apiBaseUrl = server.baseUrl();
    for (int elapsed = 500; elapsed < 5'000; elapsed += 500) {
        clock.advance(500);
        tick();
    }
    EXPECT_EQ(tokenRequests(), 0) << "the back-off's wait";
    clock.advance(500);
    tick();
    EXPECT_EQ(tokenRequests(), 1);
    EXPECT_TRUE(ApiAccess.checkConnexion());

    for (int second = 0; second < 3; ++second) {
        clock.advance(1'000);
        QCoro::waitFor(keeper->watchdogTick());
        tick();
    }
    EXPECT_TRUE(ApiAccess.checkConnexion()) << "the token is kept";
    EXPECT_EQ(tokenRequests(), 1);
}

// The network reported back while no token is held: the keeper asks at once, whatever wait
// the back-off had left.
TEST_F(ConnectionKeeperTest, aNetworkReportedBackIsTriedAtOnce)
{
    kit::ManualClock clock;
    network.connections = QList<ConnectionKind>{};
    QCoro::waitFor(keeper->watchdogTick());
    server.enqueue(Endpoint::token, UrssafTestServer::htmlBadGateway());
    tick();
    ASSERT_EQ(tokenRequests(), 1);
    ASSERT_TRUE(keeper->backoff().waiting());
    tick();
    EXPECT_EQ(tokenRequests(), 1);

    network.connections = QList{ConnectionKind::Ethernet};
    QCoro::waitFor(keeper->watchdogTick());
    tick();
    EXPECT_EQ(tokenRequests(), 2) << "no wait for the back-off";
    EXPECT_TRUE(ApiAccess.checkConnexion());
}

// The network reported gone while a token is held: URSSAF is asked at once (a new token), and
// only its silence drops the token; a report that was wrong leaves the connection standing.
TEST_F(ConnectionKeeperTest, aNetworkReportedGoneIsCheckedWithUrssaf)
{
    QCoro::waitFor(keeper->watchdogTick());
    tick();
    ASSERT_TRUE(ApiAccess.checkConnexion());
    std::vector<bool> changes;
    ApiAccess.onConnexionChange = [&](bool connected) { changes.push_back(connected); };

    QCoro::waitFor(keeper->watchdogTick());
    tick();
    EXPECT_EQ(tokenRequests(), 1) << "the network is still reported: nothing to check";

    // Reported gone, URSSAF still answers: the report was wrong.
    network.connections = QList<ConnectionKind>{};
    QCoro::waitFor(keeper->watchdogTick());
    tick();
    EXPECT_EQ(tokenRequests(), 2);
    EXPECT_TRUE(ApiAccess.checkConnexion());
    EXPECT_EQ(changes, std::vector<bool>{true});

    // Reported back, then gone again, URSSAF out of reach now: the token goes.
    network.connections = QList{ConnectionKind::Wifi};
    QCoro::waitFor(keeper->watchdogTick());
    tick();
    EXPECT_EQ(tokenRequests(), 2) << "back while a token is held: nothing to ask";
    ApiAccess.apiBaseUrl = UrssafTestServer::closedAddress();
    network.connections = QList<ConnectionKind>{};
    QCoro::waitFor(keeper->watchdogTick());
    tick();
    EXPECT_FALSE(ApiAccess.checkConnexion());
    EXPECT_TRUE(ApiAccess.accessToken.isEmpty());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

// A call URSSAF left unanswered while a token is held: nothing says connected any more, and the
// keeper asks a new token, whose answer tells whether the connection stands. While the calls go
// unanswered though tokens come (one endpoint down), each check waits longer than the last; an
// answered call starts the waits again from the first.
TEST_F(ConnectionKeeperTest, aCallLeftUnansweredIsCheckedWithANewTokenAtItsOwnPace)
{
    kit::ManualClock clock;
    tick();
    ASSERT_TRUE(ApiAccess.isConnected());
    const auto unansweredCall = [] {
        const QUrl urssaf = ApiAccess.apiBaseUrl;
        ApiAccess.apiBaseUrl = UrssafTestServer::closedAddress();
        QCoro::waitFor(Api::search(QStringLiteral("{}")));
        ApiAccess.apiBaseUrl = urssaf;
    };

    unansweredCall();
    EXPECT_TRUE(ApiAccess.checkConnexion()) << "kept for the roads under way";
    EXPECT_FALSE(ApiAccess.isConnected());
    tick();
    EXPECT_EQ(tokenRequests(), 2) << "checked at once";
    EXPECT_TRUE(ApiAccess.isConnected());

    unansweredCall();
    tick();
    EXPECT_EQ(tokenRequests(), 2) << "the second check waits";
    clock.advance(5'000);
    tick();
    EXPECT_EQ(tokenRequests(), 3);

    // A call answered: the next check comes at once again.
    QCoro::waitFor(Api::search(QStringLiteral("{}")));
    unansweredCall();
    tick();
    EXPECT_EQ(tokenRequests(), 4);

    // URSSAF out of reach: the check fails, and the token goes.
    unansweredCall();
    ApiAccess.apiBaseUrl = UrssafTestServer::closedAddress();
    clock.advance(5'000);
    tick();
    EXPECT_FALSE(ApiAccess.checkConnexion());
    EXPECT_FALSE(ApiAccess.isConnected());
}
