// A POST that reached URSSAF is never sent a second time by the client, whatever becomes of
// its connection: the stand-in reads the whole body, then closes without a byte of answer.

#include "app/data/api/Api.h"
#include "tests/api/ApiTestFixture.h"

#include <QCoroTask>

#include <functional>

using Endpoint = UrssafTestServer::Endpoint;

namespace {

struct PostingCall
{
    const char *name;
    Endpoint endpoint;
    std::function<QCoro::Task<ApiResponse>(QString)> run;
};

const PostingCall postingCalls[] = {
    {"payment request", Endpoint::paymentRequest,
     [](QString body) { return Api::sendRequest(body); }},
    {"registration", Endpoint::customer, [](QString body) { return Api::addCustomer(body); }},
};

} // namespace

class OnePostTest : public ApiTest
{
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        // Connections stay open: a client may send its next request on one a former call used.
        server = std::make_unique<UrssafTestServer>(UrssafTestServer::Security::plain,
                                                    UrssafTestServer::Connections::keptAlive);
        ApiAccess.apiBaseUrl = server->baseUrl();
        connectDirectly();
    }
};

TEST_F(OnePostTest, aConnectionClosedAfterTheBodyGetsOnePost)
{
    struct Case
    {
        const char *what;
        bool earlierCall;
    };
    const Case cases[] = {{"on a new connection", false},
                          {"after a call that left its connection open", true}};
    for (const Case &c : cases) {
        for (const PostingCall &call : postingCalls) {
            SCOPED_TRACE(std::string(c.what) + ", " + call.name);
            server = std::make_unique<UrssafTestServer>(UrssafTestServer::Security::plain,
                                                        UrssafTestServer::Connections::keptAlive);
            ApiAccess.apiBaseUrl = server->baseUrl();
            if (c.earlierCall) {
                ASSERT_TRUE(QCoro::waitFor(Api::search(QStringLiteral("{}"))).success);
            }
            server->enqueue(call.endpoint, UrssafTestServer::closingAfterBody());

            const ApiResponse response = QCoro::waitFor(call.run(QStringLiteral("{\"n\":1}")));

            EXPECT_FALSE(response.success);
            EXPECT_EQ(response.failure, ApiFailure::dropped) << "URSSAF may hold it";
            EXPECT_TRUE(response.requestSent);
            EXPECT_EQ(server->posts(call.endpoint), 1);
            EXPECT_EQ(server->requests(call.endpoint).size(), 1);
        }
    }
}
