#include "app/data/api/Api.h"
#include "tests/api/ApiTestFixture.h"

#include <QCoroTask>
#include <QTcpSocket>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <vector>

using Endpoint = UrssafTestServer::Endpoint;

namespace {

UrssafTestServer::Reply hangingReply()
{
    UrssafTestServer::Reply reply;
    reply.behaviour = UrssafTestServer::Behaviour::hang;
    return reply;
}

} // namespace

class ConnexionTest : public ApiTest
{
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        ApiAccess.onConnexionChange = [this](bool connected) { changes.push_back(connected); };
    }

    std::vector<bool> changes;
};

TEST_F(ConnexionTest, readinessTestsFollowCredentialsTokenAndExpiry)
{
    struct Case
    {
        const char *name;
        QString clientId, clientSecret, token;
        std::optional<qint64> expiresIn;
        bool checkLogin, check, checkConnexion;
    };
    const Case cases[] = {
        {"nothing", "", "", "", {}, false, false, false},
        {"empty secret", "id", "", "", {}, false, false, false},
        {"credentials only", "id", "secret", "", {}, true, false, false},
        {"token without expiry", "id", "secret", "T", {}, true, false, false},
        {"connected", "id", "secret", "T", 60, true, true, true},
        {"expired", "id", "secret", "T", -1, true, true, false},
        {"expires right now", "id", "secret", "T", 0, true, true, false},
        {"token without credentials", "", "", "T", 60, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ApiAccess.clientId = c.clientId;
        ApiAccess.clientSecret = c.clientSecret;
        ApiAccess.accessToken = c.token;
        ApiAccess.expiration.reset();
        if (c.expiresIn)
            ApiAccess.expiration = clock.addSecs(*c.expiresIn);
        EXPECT_EQ(ApiAccess.checkLogin(), c.checkLogin);
        EXPECT_EQ(ApiAccess.check(), c.check);
        EXPECT_EQ(ApiAccess.checkConnexion(), c.checkConnexion);
    }
}

TEST_F(ConnexionTest, keepsTheTokenUntilItsExpiryWhileCheckStaysTrue)
{
    EXPECT_TRUE(QCoro::waitFor(ApiAccess.connexion()));

    EXPECT_EQ(ApiAccess.accessToken, server->accessToken());
    EXPECT_EQ(ApiAccess.expiration, clock.addSecs(3600));
    EXPECT_FALSE(ApiAccess.isConnecting);
    EXPECT_EQ(changes, std::vector<bool>{true});

    clock = clock.addSecs(3599);
    EXPECT_TRUE(ApiAccess.checkConnexion());
    clock = clock.addSecs(1);
    EXPECT_FALSE(ApiAccess.checkConnexion());
    EXPECT_TRUE(ApiAccess.check());
}

TEST_F(ConnexionTest, refusedCredentialsClearTheConnection)
{
    ASSERT_TRUE(QCoro::waitFor(ApiAccess.connexion()));
    ApiAccess.clientSecret = QStringLiteral("changed");

    EXPECT_FALSE(QCoro::waitFor(ApiAccess.connexion()));

    EXPECT_TRUE(ApiAccess.accessToken.isEmpty());
    EXPECT_FALSE(ApiAccess.expiration.has_value());
    EXPECT_FALSE(ApiAccess.check());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_TRUE(ApiAccess.lastConnexionRefused);

    // A new attempt that succeeds clears the refusal.
    ApiAccess.clientSecret = QStringLiteral("test-client-secret");
    EXPECT_TRUE(QCoro::waitFor(ApiAccess.connexion()));
    EXPECT_FALSE(ApiAccess.lastConnexionRefused);
}

// Credentials replaced while a token request runs (the user tests new ones as the shell's
// request for the old ones waits): that request's answer, a token or a refusal, decides
// nothing; the request of the new credentials does.
TEST_F(ConnexionTest, anAnswerForCredentialsNoLongerHeldIsLeftAside)
{
    for (const bool newOnesRefused : {true, false}) {
        SCOPED_TRACE(newOnesRefused);
        ApiAccess.clientSecret = QStringLiteral("test-client-secret");
        const qsizetype asked = server->requests(Endpoint::token).size();
        server->enqueue(Endpoint::token, UrssafTestServer::answeringWhenReleased());
        QCoro::Task<bool> old = ApiAccess.connexion();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return server->requests(Endpoint::token).size() == asked + 1; }));

        ApiAccess.clientSecret = newOnesRefused ? QStringLiteral("wrong") : QStringLiteral("x");
        if (newOnesRefused) {
            EXPECT_FALSE(QCoro::waitFor(ApiAccess.connexion()));
        } else {
            server->setCredentials(QStringLiteral("test-client-id"), QStringLiteral("x"));
            EXPECT_TRUE(QCoro::waitFor(ApiAccess.connexion()));
        }
        const QString tokenOfNewOnes = ApiAccess.accessToken;
        server->releaseHeldReplies();
        QCoro::waitFor(old);

        EXPECT_EQ(ApiAccess.accessToken, tokenOfNewOnes);
        EXPECT_EQ(ApiAccess.checkConnexion(), !newOnesRefused);
        EXPECT_EQ(ApiAccess.lastConnexionRefused, newOnesRefused);
        server->setCredentials(QStringLiteral("test-client-id"),
                               QStringLiteral("test-client-secret"));
    }
}

TEST_F(ConnexionTest, anAnswerWithoutLifetimeClearsTheConnection)
{
    connectDirectly();
    UrssafTestServer::Reply reply;
    reply.body = R"({"access_token":"other"})";
    server->enqueue(Endpoint::token, reply);

    EXPECT_FALSE(QCoro::waitFor(ApiAccess.connexion()));

    EXPECT_TRUE(ApiAccess.accessToken.isEmpty());
    EXPECT_FALSE(ApiAccess.expiration.has_value());
}

TEST_F(ConnexionTest, callsTheCallbackOnEveryAttemptAlsoWithoutChange)
{
    QCoro::waitFor(ApiAccess.connexion());
    QCoro::waitFor(ApiAccess.connexion());

    EXPECT_EQ(changes, (std::vector<bool>{true, true}));
    EXPECT_EQ(server->requests(Endpoint::token).size(), 2);
}

TEST_F(ConnexionTest, isConnectingHoldsOnlyWhileTheTokenRequestRuns)
{
    ApiAccess.transferTimeout = std::chrono::milliseconds(200);
    server->enqueue(Endpoint::token, hangingReply());

    QCoro::Task<bool> attempt = ApiAccess.connexion();
    EXPECT_TRUE(ApiAccess.isConnecting);
    EXPECT_FALSE(QCoro::waitFor(attempt));
    EXPECT_FALSE(ApiAccess.isConnecting);
}

TEST_F(ConnexionTest, aTimedOutAttemptIsAnOrdinaryFailureAndTheNextOneSucceeds)
{
    ApiAccess.transferTimeout = std::chrono::milliseconds(200);
    server->enqueue(Endpoint::token, hangingReply());

    EXPECT_FALSE(QCoro::waitFor(ApiAccess.connexion()));
    EXPECT_FALSE(ApiAccess.isConnecting);
    EXPECT_FALSE(ApiAccess.lastConnexionRefused) << "no answer is no refusal";
    ApiAccess.transferTimeout = std::chrono::seconds(10);
    EXPECT_TRUE(QCoro::waitFor(ApiAccess.connexion()));

    EXPECT_TRUE(ApiAccess.checkConnexion());
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

TEST_F(ConnexionTest, logoutClearsTheTokenAndTellsTheCallback)
{
    ASSERT_TRUE(QCoro::waitFor(ApiAccess.connexion()));

    EXPECT_FALSE(QCoro::waitFor(ApiAccess.logout()));

    EXPECT_TRUE(ApiAccess.accessToken.isEmpty());
    EXPECT_FALSE(ApiAccess.expiration.has_value());
    EXPECT_FALSE(ApiAccess.isConnecting);
    EXPECT_FALSE(ApiAccess.check());
    EXPECT_TRUE(ApiAccess.checkLogin());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

// Why a token request gave no token is told apart: only URSSAF's refusal of the credentials
// counts as refused.
TEST_F(ConnexionTest, aFailedAttemptKeepsItsCause)
{
    const QUrl closedPort = UrssafTestServer::closedAddress();
    UrssafTestServer tlsServer(UrssafTestServer::Security::selfSignedTls);
    struct Case
    {
        const char *what;
        std::function<void()> arrange;
        bool refused;
        ApiFailure failure;
        int status;
    };
    const Case cases[] = {
        {"wrong secret", [] { ApiAccess.clientSecret = QStringLiteral("wrong"); }, true,
         ApiFailure::none, 401},
        {"nobody listening", [&] { ApiAccess.apiBaseUrl = closedPort; }, false,
         ApiFailure::unreachable, 0},
        {"a certificate nobody trusts", [&] { ApiAccess.apiBaseUrl = tlsServer.baseUrl(); }, false,
         ApiFailure::secureConnection, 0},
        {"no answer in time",
         [this] {
             ApiAccess.transferTimeout = std::chrono::milliseconds(200);
             server->enqueue(Endpoint::token, hangingReply());
         },
         false, ApiFailure::timeout, 0},
        {"a server error",
         [this] { server->enqueue(Endpoint::token, UrssafTestServer::htmlBadGateway()); }, false,
         ApiFailure::none, 502},
        {"an answer that is not JSON",
         [this] { server->enqueue(Endpoint::token, UrssafTestServer::unreadable()); }, false,
         ApiFailure::unreadable, 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        EXPECT_FALSE(QCoro::waitFor(ApiAccess.connexion()));
        EXPECT_EQ(ApiAccess.lastConnexionRefused, c.refused);
        EXPECT_EQ(ApiAccess.lastConnexionFailure, c.failure);
        EXPECT_EQ(ApiAccess.lastConnexionStatus, c.status);
        ApiAccess.clientSecret = QStringLiteral("test-client-secret");
        ApiAccess.apiBaseUrl = server->baseUrl();
        ApiAccess.transferTimeout = std::chrono::seconds(10);
    }
    EXPECT_TRUE(tlsServer.requests().isEmpty());
}

// The "nobody listening" cases above rely on this: a server a test starts afterwards never takes
// the closed address's port (a freed port once went to the next server, which then answered).
TEST(ClosedAddress, staysRefusedWhateverServersStartAfterIt)
{
    const int port = UrssafTestServer::closedAddress().port();
    const UrssafTestServer plain;
    const UrssafTestServer tls(UrssafTestServer::Security::selfSignedTls);
    EXPECT_NE(plain.baseUrl().port(), port);
    EXPECT_NE(tls.baseUrl().port(), port);

    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(probe, 0);
    const int reuse = 1;
    ::setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    EXPECT_NE(::bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address), 0)
        << "the port is free for the next server to take";
    ::close(probe);

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, quint16(port));
    EXPECT_FALSE(client.waitForConnected(2000));
    EXPECT_EQ(client.error(), QAbstractSocket::ConnectionRefusedError);
}

// A token URSSAF no longer takes is dropped as a logout drops it, once: the call is not made
// again, and a token obtained meanwhile is kept.
TEST_F(ConnexionTest, aRefusedTokenIsDroppedAndNothingIsSentAgain)
{
    ASSERT_TRUE(QCoro::waitFor(ApiAccess.connexion()));
    server->enqueue(Endpoint::paymentRequest, UrssafTestServer::unauthorized());

    const ApiResponse refused = QCoro::waitFor(Api::sendRequest(QStringLiteral("{}")));

    EXPECT_EQ(refused.httpStatus, 401);
    EXPECT_TRUE(ApiAccess.accessToken.isEmpty());
    EXPECT_FALSE(ApiAccess.check());
    EXPECT_TRUE(ApiAccess.checkLogin()) << "the credentials stay: a new token is asked for";
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_EQ(server->posts(Endpoint::paymentRequest), 1);

    // The 401 arrives after a new token was obtained: that one stays.
    ASSERT_TRUE(QCoro::waitFor(ApiAccess.connexion()));
    UrssafTestServer::Reply late = UrssafTestServer::unauthorized();
    late.behaviour = UrssafTestServer::Behaviour::late;
    late.delay = std::chrono::milliseconds(300);
    server->enqueue(Endpoint::search, late);
    QCoro::Task<ApiResponse> search = Api::search(QStringLiteral("{}"));
    ApiAccess.accessToken = QStringLiteral("a-newer-token");
    EXPECT_EQ(QCoro::waitFor(search).httpStatus, 401);
    EXPECT_EQ(ApiAccess.accessToken, QStringLiteral("a-newer-token"));
}
