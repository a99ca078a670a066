#include "app/data/api/Api.h"
#include "tests/api/ApiTestFixture.h"

#include <QCoroTask>

using Endpoint = UrssafTestServer::Endpoint;
using Reply = UrssafTestServer::Reply;

namespace {

Reply tokenReply(const QByteArray &body, int status = 200)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

} // namespace

using OAuthTest = ApiTest;

TEST_F(OAuthTest, sendsRawUtf8CredentialsInTheBasicHeaderAndTheClientCredentialsForm)
{
    // ":" and accents go into the header as they stand, not URL-encoded.
    ApiAccess.clientId = QStringLiteral("prestataire:élodie");
    ApiAccess.clientSecret = QStringLiteral("sécret:%20+=");
    server->setCredentials(ApiAccess.clientId, ApiAccess.clientSecret);

    const AuthResponseDatas auth = QCoro::waitFor(Api::oauth());

    ASSERT_TRUE(auth.check());
    const QList<UrssafTestServer::Request> requests = server->requests(Endpoint::token);
    ASSERT_EQ(requests.size(), 1);
    const UrssafTestServer::Request &request = requests.first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/oauth/v1/token");
    EXPECT_EQ(request.header("Authorization"),
              "Basic " + QByteArray("prestataire:\xc3\xa9lodie:s\xc3\xa9"
                                    "cret:%20+=")
                             .toBase64());
    EXPECT_TRUE(request.header("Content-Type").startsWith("application/x-www-form-urlencoded"));
    EXPECT_EQ(request.body, "grant_type=client_credentials&scope=homeplus.tiersprestations");
}

TEST_F(OAuthTest, readsTheTokenAndItsLifetimeFromExpiresInOrExpires)
{
    struct Case
    {
        const char *name;
        QByteArray body;
        qint64 lifetime;
    };
    const Case cases[] = {
        {"expires_in", R"({"access_token":"T1","expires_in":3600,"refresh_token":"R1"})", 3600},
        {"expires", R"({"access_token":"T1","expires":120,"refresh_token":"R1"})", 120},
        {"expires_in first",
         R"({"access_token":"T1","expires":5,"expires_in":60,)"
         R"("refresh_token":"R1"})",
         60},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server->enqueue(Endpoint::token, tokenReply(c.body));

        const AuthResponseDatas auth = QCoro::waitFor(Api::oauth());

        EXPECT_EQ(auth.accessToken, QStringLiteral("T1"));
        EXPECT_EQ(auth.refreshToken, QStringLiteral("R1"));
        ASSERT_TRUE(auth.expiration.has_value());
        EXPECT_EQ(*auth.expiration, clock.addSecs(c.lifetime));
        EXPECT_FALSE(auth.isExpired);
    }
}

TEST_F(OAuthTest, aNegativeLifetimeGivesAnExpiredToken)
{
    server->enqueue(Endpoint::token, tokenReply(R"({"access_token":"T1","expires_in":-10})"));

    const AuthResponseDatas auth = QCoro::waitFor(Api::oauth());

    EXPECT_TRUE(auth.check());
    EXPECT_TRUE(auth.isExpired);
    EXPECT_TRUE(auth.refreshToken.isEmpty());
}

TEST_F(OAuthTest, failuresGiveAnEmptyRecordAndADiagnostic)
{
    struct Case
    {
        const char *name;
        Reply reply;
    };
    const Case cases[] = {
        {"no lifetime", tokenReply(R"({"access_token":"T1"})")},
        {"text lifetime", tokenReply(R"({"access_token":"T1","expires_in":"3600"})")},
        {"real lifetime", tokenReply(R"({"access_token":"T1","expires_in":3600.5})")},
        {"absurd lifetime", tokenReply(R"({"access_token":"T1","expires_in":1e30})")},
        {"huge lifetime", tokenReply(R"({"access_token":"T1","expires_in":18446744073709551615})")},
        {"error status", tokenReply(R"({"access_token":"T1","expires_in":60})", 500)},
        {"not JSON", tokenReply("access_token=T1")},
        {"array", tokenReply(R"([{"access_token":"T1","expires_in":60}])")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server->enqueue(Endpoint::token, c.reply);

        const AuthResponseDatas auth = QCoro::waitFor(Api::oauth());

        EXPECT_FALSE(auth.check());
        EXPECT_TRUE(auth.accessToken.isEmpty());
        EXPECT_FALSE(auth.expiration.has_value());
        EXPECT_FALSE(auth.isExpired);
        EXPECT_FALSE(auth.refused()) << "only a client error is a refusal";
        EXPECT_TRUE(messages.contains(QStringLiteral("Api.auth() => ERROR: ")));
    }
}

TEST_F(OAuthTest, wrongCredentialsAreRefused)
{
    ApiAccess.clientSecret = QStringLiteral("not-the-secret");

    const AuthResponseDatas auth = QCoro::waitFor(Api::oauth());

    EXPECT_FALSE(auth.check());
    EXPECT_TRUE(auth.refused());
    EXPECT_EQ(auth.httpStatus, 401);
    EXPECT_TRUE(messages.contains(QStringLiteral("HTTP status 401")));
}

TEST_F(OAuthTest, aTokenEndpointThatNeverAnswersEndsByTimeout)
{
    ApiAccess.transferTimeout = std::chrono::milliseconds(200);
    Reply hang;
    hang.behaviour = UrssafTestServer::Behaviour::hang;
    server->enqueue(Endpoint::token, hang);

    const AuthResponseDatas auth = QCoro::waitFor(Api::oauth());

    EXPECT_FALSE(auth.check());
    EXPECT_TRUE(messages.contains(QStringLiteral("no answer within 200 ms")));
}
