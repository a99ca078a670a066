// The URSSAF client serves only the provider numbers its credentials were confirmed for: no
// request at all otherwise (the token's included), and a token obtained for other numbers or
// other credentials never carries a call. Each data folder keeps its own pair of credentials.

#include "app/data/api/Api.h"
#include "tests/api/ApiTestFixture.h"
#include "tests/support/FakeSecureStore.h"

#include <QCoroTask>

#include <functional>
#include <optional>

using Endpoint = UrssafTestServer::Endpoint;

namespace {

// Every POST the stand-in counted, the token requests apart.
int callsPosted(const UrssafTestServer &server)
{
    return server.posts(Endpoint::customer) + server.posts(Endpoint::paymentRequest) +
           server.posts(Endpoint::search);
}

} // namespace

class ServedNumbersTest : public ApiTest
{
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        ApiAccess.servedNumbers = [this] { return served; };
    }

    // The numbers the credentials serve now; none: not confirmed for those in force.
    std::optional<QString> served = QStringLiteral("111111111/111111111");
};

// Credentials not confirmed for the numbers in force ask URSSAF nothing, not even a token.
TEST_F(ServedNumbersTest, unconfirmedCredentialsRequestNothing)
{
    served.reset();
    EXPECT_FALSE(ApiAccess.mayCall());
    EXPECT_FALSE(QCoro::waitFor(ApiAccess.connexion()));
    EXPECT_EQ(ApiAccess.lastConnexionFailure, ApiFailure::unconfirmed);
    EXPECT_TRUE(ApiAccess.accessToken.isEmpty());
    EXPECT_EQ(server->posts(Endpoint::token), 0);

    served = QStringLiteral("111111111/111111111");
    EXPECT_TRUE(ApiAccess.mayCall());
    EXPECT_TRUE(QCoro::waitFor(ApiAccess.connexion()));
    EXPECT_EQ(server->posts(Endpoint::token), 1);
}

// A token serves the credentials and numbers it was obtained for, and no others: the calls it
// would carry send nothing and drop it, so that the next one is asked for what is in force.
TEST_F(ServedNumbersTest, aTokenNeverServesOtherNumbersOrCredentials)
{
    const struct
    {
        const char *what;
        std::function<void()> change;
    } cases[] = {
        {"other numbers confirmed", [this] { served = QStringLiteral("222222222/222222222"); }},
        {"numbers no longer confirmed", [this] { served.reset(); }},
        {"other credentials", [] { ApiAccess.clientId = QStringLiteral("another-id"); }},
        {"another secret", [] { ApiAccess.clientSecret = QStringLiteral("another-secret"); }},
    };
    const std::function<QCoro::Task<ApiResponse>()> calls[] = {
        [] { return Api::sendRequest(QStringLiteral("{}")); },
        [] { return Api::addCustomer(QStringLiteral("{}")); },
        [] { return Api::search(QStringLiteral("{}")); },
    };
    for (const auto &c : cases) {
        for (const auto &call : calls) {
            SCOPED_TRACE(c.what);
            served = QStringLiteral("111111111/111111111");
            ApiAccess.clientId = QStringLiteral("test-client-id");
            ApiAccess.clientSecret = QStringLiteral("test-client-secret");
            ASSERT_TRUE(QCoro::waitFor(ApiAccess.connexion()));
            EXPECT_TRUE(ApiAccess.checkConnexion());
            EXPECT_TRUE(ApiAccess.check());
            const int posted = callsPosted(*server);

            c.change();
            EXPECT_FALSE(ApiAccess.checkConnexion());
            EXPECT_FALSE(ApiAccess.check());
            EXPECT_FALSE(ApiAccess.isConnected());
            const ApiResponse answer = QCoro::waitFor(call());
            EXPECT_FALSE(answer.success);
            EXPECT_EQ(answer.failure, ApiFailure::unconfirmed);
            EXPECT_FALSE(answer.requestSent);
            EXPECT_EQ(callsPosted(*server), posted) << "nothing sent";
            EXPECT_TRUE(ApiAccess.accessToken.isEmpty()) << "the token dropped";
        }
    }
}

// The numbers it was obtained for back in force, the token serves again; a call then goes.
TEST_F(ServedNumbersTest, theNumbersConfirmedAgainAreServedByTheirToken)
{
    ASSERT_TRUE(QCoro::waitFor(ApiAccess.connexion()));
    served = QStringLiteral("222222222/222222222");
    EXPECT_FALSE(ApiAccess.checkConnexion());
    served = QStringLiteral("111111111/111111111");
    EXPECT_TRUE(ApiAccess.checkConnexion());
    const ApiResponse answer = QCoro::waitFor(Api::search(QStringLiteral("{}")));
    EXPECT_NE(answer.failure, ApiFailure::unconfirmed);
    EXPECT_EQ(server->posts(Endpoint::search), 1);
}

// Each data folder keeps its own credentials, under keys named after it; none reads another's,
// nor the pair earlier releases shared (FolderCredentials decides what becomes of that one).
TEST(CredentialsFolderTest, eachDataFolderKeepsItsOwnPair)
{
    const auto store = std::make_shared<FakeSecureStore>();
    const QString folderA = QStringLiteral("0f6e1c2a-aaaa-11ee-8000-000000000001");
    const QString folderB = QStringLiteral("0f6e1c2a-bbbb-11ee-8000-000000000002");
    store->entries.insert(QStringLiteral("client-id"), QStringLiteral("shared-id"));
    store->entries.insert(QStringLiteral("client-secret"), QStringLiteral("shared-secret"));
    const auto load = [&](const QString &folder) {
        ApiAccessDatas access;
        access.secureStore = store;
        access.credentialsFolder = folder;
        QCoro::waitFor(access.loadCredentialsLogin());
        return access.clientId + u'|' + access.clientSecret;
    };
    const auto save = [&](const QString &folder, const QString &id, const QString &secret) {
        ApiAccessDatas access;
        access.secureStore = store;
        access.credentialsFolder = folder;
        access.clientId = id;
        access.clientSecret = secret;
        return QCoro::waitFor(access.saveCredentialsLogin());
    };

    EXPECT_EQ(load(folderA), QStringLiteral("|")) << "the shared pair is not read";
    ASSERT_TRUE(save(folderB, QStringLiteral("id-b"), QStringLiteral("secret-b")));
    EXPECT_EQ(store->entries.value(QStringLiteral("client-id@") + folderB), QStringLiteral("id-b"));
    EXPECT_EQ(load(folderB), QStringLiteral("id-b|secret-b"));
    EXPECT_EQ(load(folderA), QStringLiteral("|")) << "untouched by B's";
    EXPECT_EQ(store->entries.value(QStringLiteral("client-id")), QStringLiteral("shared-id"));
}
