// The user's own send asks URSSAF for a token at once, whatever the background connection's
// back-off after an outage and the network state the system reports, and names what failed
// when no token comes.

#include "tests/screens/paymentrequest/RequestSendTest.h"

#include "app/data/api/ApiAccessDatas.h"
#include "app/screens/api_utils/ApiUtils.h"
#include "app/shell/AppServices.h"
#include "app/shell/connection/UrssafConnectionKeeper.h"
#include "tests/support/fakes/FakeConnectivityProbe.h"

#include <functional>
#include <memory>

namespace {

using Endpoint = UrssafTestServer::Endpoint;

// The send fixture without a token, the background connection kept by its keeper on the network
// the test sets.
class RequestSendConnectTest : public RequestSendTest
{
protected:
    // The base fixture comes first and the token is dropped last, so each test starts disconnected
    // with a keeper already in place.
    void SetUp() override
    {
        RequestSendTest::SetUp();
        AppServices::install({.connectivity = &network});
        keeper =
            std::make_unique<UrssafConnectionKeeper>(ApiAccess, UrssafConnectionKeeper::Options{});
        disconnectUrssaf();
    }
    void TearDown() override
    {
        // Taken down in reverse: the keeper goes first, then the services let go of the address of
        // `network`, which dies with the fixture.
        keeper.reset();
        AppServices::install({});
        RequestSendTest::TearDown();
    }

    // One tick of the keeper, waited for until its token request (if any) has ended.
    void tick()
    {
        keeper->autoConnectTick();
        ASSERT_TRUE(waitFor([&] { return !keeper->autoConnectPending(); }));
    }
    // URSSAF unavailable long enough for the keeper to wait its longest between requests.
    void outage()
    {
        // Each round queues one 503, checks that the tick sent exactly one token request, then
        // moves the clock by the delay the keeper now wants, so the next tick is due. The loop
        // ends when that delay reaches its longest, before any of it has passed. A round with no
        // request ends it too, through the ASSERT.
        for (;;) {
            server->enqueue(Endpoint::token, {.status = 503, .body = "{}"});
            const qsizetype before = tokens();
            tick();
            ASSERT_EQ(tokens(), before + 1);
            if (keeper->backoff().delayMs() == AutoConnectBackoff::longestDelayMs)
                break;
            clock().advance(int(keeper->backoff().delayMs()));
        }
        // Only 1000 ms of the longest delay have gone by, so this tick must send nothing.
        clock().advance(1000);
        const qsizetype before = tokens();
        tick();
        ASSERT_EQ(tokens(), before) << "the keeper waits";
        ASSERT_FALSE(ApiAccess.checkConnexion());
    }
    // Counts every token request the server has recorded, those of the outage included, so the
    // tests compare it with a value taken just before.
    qsizetype tokens() const { return server->requests(Endpoint::token).size(); }
    // "Envoyer" pressed; the first message shown.
    QString pressSend()
    {
        pressStatusPart(list, request.Id, sendPart(request.Id));
        waitFor([] { return !topMessageTitle().isEmpty(); });
        return topMessageTitle();
    }

    FakeConnectivityProbe network;
    std::unique_ptr<UrssafConnectionKeeper> keeper;
};

} // namespace

// The confirmation title shows that a token was obtained, since without one the message is "Pas de
// connexion"; the count shows that one request was enough although the keeper was still waiting.
TEST_F(RequestSendConnectTest, theSendAsksATokenAtOnceAfterAnOutage)
{
    outage();
    const qsizetype before = tokens();

    EXPECT_EQ(pressSend(), QStringLiteral("Envoi de la demande de paiement"));
    EXPECT_EQ(tokens(), before + 1) << "one token request, at once";
    answer(ModalDialogActionResults::yes);
    EXPECT_EQ(outcomeTitle(), QStringLiteral("Demande de paiement envoyée\u00A0!!"));
    EXPECT_EQ(posts(), 1);
    EXPECT_TRUE(storedRequest(request.Id).RequestSend);
    answer(ModalDialogActionResults::close);

    // With a token held, the tick clears the back-off without a request of its own, so the count
    // stays at the one the send made.
    tick();
    EXPECT_FALSE(keeper->backoff().waiting()) << "the token held ends the back-off";
    EXPECT_EQ(tokens(), before + 1);
}

TEST_F(RequestSendConnectTest, aSendWithoutTokenNamesWhatFailed)
{
    outage();
    const QString prefix = QStringLiteral("Pour envoyer une demande de paiement, vous devez être "
                                          "connecté au serveur de L'urssaf.\n");
    // Each case spoils one send. tokenRequests counts what reaches the test server: a 401 or 503
    // answer is one request, while a closed address or a missing secret gives none.
    const struct
    {
        const char *what;
        std::function<void()> spoil;
        qsizetype tokenRequests;
        QString cause;
    } cases[] = {
        {"credentials refused",
         [&] { server->enqueue(Endpoint::token, {.status = 401, .body = "{}"}); }, 1,
         QStringLiteral("Vos identifiants ne sont pas valides\u00A0: corrigez-les dans le menu "
                        "[Fichier] => [Connexion à l'Urssaf].")},
        {"URSSAF unavailable",
         [&] { server->enqueue(Endpoint::token, {.status = 503, .body = "{}"}); }, 1,
         QStringLiteral("Le serveur de l'Urssaf est indisponible (erreur 503). Réessayez plus "
                        "tard.")},
        {"URSSAF unreachable", [] { ApiAccess.apiBaseUrl = UrssafTestServer::closedAddress(); }, 0,
         QStringLiteral("Le serveur de l'Urssaf n'a pas pu être joint. Vérifiez votre connexion "
                        "internet.")},
        {"URSSAF unreachable and no network reported",
         [&] {
             // Same closed address as the case before; only the empty connection list differs, and
             // it changes the cause told to the user.
             network.connections = QList<ConnectionKind>{};
             ApiAccess.apiBaseUrl = UrssafTestServer::closedAddress();
         },
         0,
         QStringLiteral("Aucune connexion internet n'est active sur cet ordinateur. Vérifiez "
                        "votre connexion internet.")},
        {"no credentials", [] { ApiAccess.clientSecret.clear(); }, 0,
         QStringLiteral("Vos identifiants d'accès au service de l'Urssaf ne sont pas "
                        "renseignés\u00A0: saisissez-les dans le menu [Fichier] => [Connexion à "
                        "l'Urssaf].")},
    };
    const ApiAccessDatas connected = ApiAccess;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        const qsizetype before = tokens();
        EXPECT_EQ(pressSend(), QStringLiteral("Pas de connexion"));
        EXPECT_EQ(topMessageText(), prefix + c.cause);
        EXPECT_EQ(tokens(), before + c.tokenRequests);
        answer(ModalDialogActionResults::close);
        EXPECT_EQ(topMessage(), nullptr);
        EXPECT_EQ(posts(), 0);
        EXPECT_FALSE(storedRequest(request.Id).RequestSend);
        // Put back at the end of each round so that faults do not add up. The checks above are
        // EXPECTs, which do not return, so these lines run even after a failure.
        ApiAccess.apiBaseUrl = connected.apiBaseUrl;
        ApiAccess.clientSecret = connected.clientSecret;
        network.connections = QList{ConnectionKind::Ethernet};
    }
}
