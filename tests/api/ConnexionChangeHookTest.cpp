#include "app/data/api/ConnexionChangeHook.h"
#include "tests/api/ApiTestFixture.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QObject>

#include <stdexcept>

// A synchronisation that runs until the test opens its gate.
class Gate : public QObject
{
    Q_OBJECT
public:
    int started = 0;
    int ended = 0;
    bool throwing = false;

    QCoro::Task<bool> synchronise()
    {
        ++started;
        co_await qCoro(this, &Gate::opened);
        ++ended;
        if (throwing)
            throw std::runtime_error("database locked");
        co_return true;
    }

    // QCoro resumes a signal's waiter through the event loop.
    void open()
    {
        emit opened();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }

signals:
    void opened();
};

class ConnexionChangeHookTest : public ::testing::Test
{
protected:
    Gate gate;
    ConnexionChangeHook hook{[this] { return gate.synchronise(); }};
};

TEST_F(ConnexionChangeHookTest, aDisconnectionOnlyAsksForAShellRebuild)
{
    hook.callback()(false);

    EXPECT_TRUE(hook.takeShellRebuildRequest());
    EXPECT_FALSE(hook.takeShellRebuildRequest());
    EXPECT_FALSE(hook.dashboardRefreshRequested());
    EXPECT_EQ(gate.started, 0);
}

TEST_F(ConnexionChangeHookTest, aConnectionSynchronisesThenAsksForRefreshAndRebuild)
{
    hook.callback()(true);

    EXPECT_EQ(gate.started, 1);
    EXPECT_TRUE(hook.isSynchronising());
    EXPECT_TRUE(hook.takeShellRebuildRequest());
    EXPECT_FALSE(hook.dashboardRefreshRequested());

    gate.open();

    EXPECT_FALSE(hook.isSynchronising());
    EXPECT_TRUE(hook.takeDashboardRefreshRequest());
    EXPECT_TRUE(hook.takeShellRebuildRequest());
}

TEST_F(ConnexionChangeHookTest, connectionsDuringASynchronisationAreServedByOneMoreRun)
{
    const auto callback = hook.callback();
    callback(true);
    callback(true);
    callback(false);
    callback(true);
    EXPECT_EQ(gate.started, 1);

    gate.open();
    EXPECT_EQ(gate.started, 2);
    EXPECT_TRUE(hook.isSynchronising());
    EXPECT_FALSE(hook.dashboardRefreshRequested());

    gate.open();
    EXPECT_EQ(gate.started, 2);
    EXPECT_EQ(gate.ended, 2);
    EXPECT_FALSE(hook.isSynchronising());
    EXPECT_TRUE(hook.dashboardRefreshRequested());
}

TEST_F(ConnexionChangeHookTest, aFailingSynchronisationStillEndsWithTheRequests)
{
    CapturedMessages messages;
    gate.throwing = true;
    hook.onConnexionChange(true);
    hook.takeShellRebuildRequest();

    gate.open();

    EXPECT_FALSE(hook.isSynchronising());
    EXPECT_TRUE(hook.dashboardRefreshRequested());
    EXPECT_TRUE(hook.shellRebuildRequested());
    EXPECT_TRUE(messages.contains(QStringLiteral("database locked")));

    gate.throwing = false;
    hook.onConnexionChange(true);
    EXPECT_EQ(gate.started, 2);
    gate.open();
}

TEST_F(ConnexionChangeHookTest, plugsIntoTheAccessRecord)
{
    UrssafTestServer server;
    ApiAccessDatas access;
    access.apiBaseUrl = server.baseUrl();
    access.clientId = QStringLiteral("test-client-id");
    access.clientSecret = QStringLiteral("test-client-secret");
    access.onConnexionChange = hook.callback();

    EXPECT_TRUE(QCoro::waitFor(access.connexion()));
    EXPECT_EQ(gate.started, 1);
    gate.open();
    EXPECT_TRUE(hook.takeDashboardRefreshRequest());

    QCoro::waitFor(access.logout());
    EXPECT_EQ(gate.started, 1);
    EXPECT_TRUE(hook.takeShellRebuildRequest());
}

TEST(ConnexionChangeHookLifetime, aRunningSynchronisationOutlivesTheHook)
{
    Gate gate;
    std::function<void(bool)> callback;
    {
        ConnexionChangeHook hook([&gate] { return gate.synchronise(); });
        callback = hook.callback();
        callback(true);
    }
    gate.open();
    callback(true);
    gate.open();
    EXPECT_EQ(gate.ended, 2);
}

#include "ConnexionChangeHookTest.moc"
