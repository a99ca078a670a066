// The background URSSAF connection: auto-connect conditions, one request at a time, the
// back-off after refused credentials and the connectivity watchdog.

#include "app/data/accounting/link/QuarvoCompta.h"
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
        {"no network", [this] { network.connections = QList<ConnectionKind>{}; }},
        {"a network the platform cannot tell", [this] { network.connections = std::nullopt; }},
        {"Bluetooth only", [this] { network.connections = QList{ConnectionKind::Bluetooth}; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.spoil();
        tick();
        EXPECT_EQ(tokenRequests(), 0);
    }

    TearDown();
    SetUp();
    network.connections = QList{ConnectionKind::Wifi};
    tick();
    EXPECT_EQ(tokenRequests(), 1);
    EXPECT_TRUE(ApiAccess.checkConnexion());
    tick();
    EXPECT_EQ(tokenRequests(), 1) << "a valid token is kept";

    // An expired token is not refreshed: the next tick asks for a new one.
    ApiAccess.expiration = QDateTime::currentDateTime().addSecs(-1);
    tick();
    EXPECT_EQ(tokenRequests(), 2);
}

TEST_F(ConnectionKeeperTest, aTickWhileATokenRequestRunsStartsNone)
{
    kit::ManualClock clock;
    ApiAccess.transferTimeout = std::chrono::milliseconds(300);
    UrssafTestServer::Reply hang;
    hang.behaviour = UrssafTestServer::Behaviour::hang;
    server.enqueue(Endpoint::token, hang);

    keeper->autoConnectTick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tokenRequests() == 1; }));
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

TEST_F(ConnectionKeeperTest, theWatchdogDropsTheTokenWhenTheNetworkGoes)
{
    tick();
    ASSERT_TRUE(ApiAccess.checkConnexion());
    std::vector<bool> changes;
    ApiAccess.onConnexionChange = [&](bool connected) { changes.push_back(connected); };

    QCoro::waitFor(keeper->watchdogTick());
    EXPECT_TRUE(ApiAccess.checkConnexion()) << "the network is up: nothing happens";
    EXPECT_FALSE(AppFlags::shellRebuildRequested);

    network.connections = QList<ConnectionKind>{};
    QCoro::waitFor(keeper->watchdogTick());
    EXPECT_FALSE(ApiAccess.check());
    EXPECT_TRUE(ApiAccess.accessToken.isEmpty());
    EXPECT_TRUE(AppFlags::shellRebuildRequested);
    EXPECT_EQ(changes, std::vector<bool>{false});

    tick();
    EXPECT_EQ(tokenRequests(), 1) << "no token request while the network is down";
}

TEST_F(ConnectionKeeperTest, aTokenAskedWhileNoNetworkWasReportedIsKeptUntilTheNetworkGoes)
{
    network.connections = QList<ConnectionKind>{};
    QCoro::waitFor(keeper->watchdogTick());
    tick();
    ASSERT_EQ(tokenRequests(), 0);
    // The user's press asks anyway, and URSSAF answers: the report was out of date.
    ASSERT_TRUE(QCoro::waitFor(ApiAccess.connexion()));
    QCoro::waitFor(keeper->watchdogTick());
    EXPECT_TRUE(ApiAccess.checkConnexion()) << "still no network reported: the token is kept";

    // The report catches up, then the network goes: the token is dropped.
    network.connections = QList{ConnectionKind::Wifi};
    QCoro::waitFor(keeper->watchdogTick());
    EXPECT_TRUE(ApiAccess.checkConnexion());
    network.connections = QList<ConnectionKind>{};
    QCoro::waitFor(keeper->watchdogTick());
    EXPECT_FALSE(ApiAccess.check());
}

TEST_F(ConnectionKeeperTest, aNetworkReportedBackLetsTheKeeperConnect)
{
    network.connections = QList<ConnectionKind>{};
    tick();
    ASSERT_EQ(tokenRequests(), 0);
    network.connections = QList{ConnectionKind::Ethernet};
    tick();
    EXPECT_EQ(tokenRequests(), 1);
    EXPECT_TRUE(ApiAccess.checkConnexion());
}
