#include "app/data/api/Api.h"
#include "tests/api/ApiTestFixture.h"
#include "tests/support/FakeSecureStore.h"

#include <QCoroTask>

using Endpoint = UrssafTestServer::Endpoint;

class CredentialsTest : public ApiTest
{
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        ApiAccess.secureStore = store;
    }

    std::shared_ptr<FakeSecureStore> store = std::make_shared<FakeSecureStore>();
};

TEST_F(CredentialsTest, areSavedUnderTheirKeysAndLoadedBack)
{
    ApiAccess.clientId = QStringLiteral("identifiant:é");
    ApiAccess.clientSecret = QStringLiteral("secret:à");

    QCoro::Task<bool> saving = ApiAccess.saveCredentialsLogin();
    // The values are taken when the call starts.
    ApiAccess.clientId = QStringLiteral("changed meanwhile");
    EXPECT_TRUE(QCoro::waitFor(saving));

    EXPECT_EQ(store->entries.value(QStringLiteral("client-id")), QStringLiteral("identifiant:é"));
    EXPECT_EQ(store->entries.value(QStringLiteral("client-secret")), QStringLiteral("secret:à"));
    EXPECT_EQ(store->entries.size(), 2);

    ApiAccess.clientId.clear();
    ApiAccess.clientSecret.clear();
    QCoro::waitFor(ApiAccess.loadCredentialsLogin());
    EXPECT_EQ(ApiAccess.clientId, QStringLiteral("identifiant:é"));
    EXPECT_EQ(ApiAccess.clientSecret, QStringLiteral("secret:à"));
    EXPECT_TRUE(ApiAccess.checkLogin());
}

TEST_F(CredentialsTest, absentOrUnreadableKeysGiveEmptyTexts)
{
    store->entries.insert(QStringLiteral("client-id"), QStringLiteral("only-the-id"));
    QCoro::waitFor(ApiAccess.loadCredentialsLogin());
    EXPECT_EQ(ApiAccess.clientId, QStringLiteral("only-the-id"));
    EXPECT_TRUE(ApiAccess.clientSecret.isEmpty());
    EXPECT_FALSE(ApiAccess.checkLogin());

    store->failing = true;
    QCoro::waitFor(ApiAccess.loadCredentialsLogin());
    EXPECT_TRUE(ApiAccess.clientId.isEmpty());
    EXPECT_TRUE(ApiAccess.clientSecret.isEmpty());
    ApiAccess.clientId = QStringLiteral("id");
    ApiAccess.clientSecret = QStringLiteral("secret");
    EXPECT_FALSE(QCoro::waitFor(ApiAccess.saveCredentialsLogin())) << "a refusing store";
}

TEST_F(CredentialsTest, withoutAStoreNothingIsKeptAndNothingFails)
{
    ApiAccess.secureStore.reset();
    EXPECT_FALSE(QCoro::waitFor(ApiAccess.saveCredentialsLogin()));
    QCoro::waitFor(ApiAccess.loadCredentialsLogin());
    EXPECT_EQ(ApiAccess.clientId, QStringLiteral("test-client-id"));
    EXPECT_TRUE(messages.contains(QStringLiteral("no secure store")));
}

// A whole run through every road that prints diagnostics, with distinctive credentials.
TEST_F(CredentialsTest, neverReachTheDiagnosticOutput)
{
    const QString id = QStringLiteral("ID-4f1c2e9a");
    const QString secret = QStringLiteral("SECRET-7d3b8e61");
    const QString token = QStringLiteral("TOKEN-91a0c5d2");
    server->setCredentials(id, secret);
    server->setAccessToken(token);
    ApiAccess.clientId = id;
    ApiAccess.clientSecret = secret;

    QCoro::waitFor(ApiAccess.saveCredentialsLogin());
    EXPECT_TRUE(QCoro::waitFor(ApiAccess.connexion()));
    qDebug().noquote() << QCoro::waitFor(Api::oauth()).toString();

    // Token answers that quote the token but cannot be read.
    for (const QByteArray &body :
         {"{\"access_token\":\"" + token.toUtf8() + "\"",
          "{\"access_token\":\"" + token.toUtf8() + "\"}", "[\"" + token.toUtf8() + "\"]"}) {
        UrssafTestServer::Reply reply;
        reply.body = body;
        server->enqueue(Endpoint::token, reply);
        EXPECT_FALSE(QCoro::waitFor(ApiAccess.connexion()));
    }
    UrssafTestServer::Reply hang;
    hang.behaviour = UrssafTestServer::Behaviour::hang;
    server->enqueue(Endpoint::token, hang);
    ApiAccess.transferTimeout = std::chrono::milliseconds(200);
    QCoro::waitFor(ApiAccess.connexion());
    ApiAccess.transferTimeout = std::chrono::seconds(10);
    ASSERT_TRUE(QCoro::waitFor(ApiAccess.connexion()));
    server->enqueue(Endpoint::search, hang);
    ApiAccess.transferTimeout = std::chrono::milliseconds(200);
    QCoro::waitFor(Api::search(QStringLiteral("{}")));
    ApiAccess.transferTimeout = std::chrono::seconds(10);

    UrssafTestServer::Reply garbled{200, "{not json"};
    server->enqueue(Endpoint::paymentRequest, garbled);
    QCoro::waitFor(Api::sendRequest(QStringLiteral("{}")));
    ApiAccess.apiBaseUrl = QUrl(QStringLiteral("http://192.0.2.1/"));
    QCoro::waitFor(Api::addCustomer(QStringLiteral("{}")));
    QCoro::waitFor(ApiAccess.connexion());
    ApiAccess.clientSecret = QStringLiteral("wrong");
    ApiAccess.apiBaseUrl = server->baseUrl();
    QCoro::waitFor(ApiAccess.connexion());
    store->failing = true;
    ApiAccess.clientSecret = secret;
    QCoro::waitFor(ApiAccess.saveCredentialsLogin());
    QCoro::waitFor(ApiAccess.loadCredentialsLogin());
    QCoro::waitFor(ApiAccess.logout());

    const QStringList lines = messages.lines();
    EXPECT_FALSE(lines.isEmpty());
    const QByteArray basic = (id + QLatin1Char(':') + secret).toUtf8().toBase64();
    for (const QString &line : lines) {
        for (const QString &hidden : {id, secret, token, QString::fromLatin1(basic)})
            EXPECT_FALSE(line.contains(hidden)) << line.toStdString();
    }
}
