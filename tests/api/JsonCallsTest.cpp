/*
 * Runs the JSON calls of Api against a local test server and checks what they post and how each
 * outcome shows in ApiResponse: a decoded record, a raw text, an error record or a failure without
 * an answer. A test queues replies for an endpoint, waits for the call, then looks at the response
 * and at the requests the server received. The address, token and time-out live in the shared
 * ApiAccess, so a test that changes them between calls has to set them back before the next step
 * relies on them.
 */
#include "app/data/api/Api.h"
#include "tests/api/ApiTestFixture.h"

#include <QCoroTask>

#include <functional>
#include <vector>

using Endpoint = UrssafTestServer::Endpoint;
using Reply = UrssafTestServer::Reply;

namespace {

// One JSON call of the client, with the endpoint it posts to.
struct Call
{
    const char *name;
    Endpoint endpoint;
    // Hands back the task without waiting for it; the fixture's run() does the waiting.
    std::function<QCoro::Task<ApiResponse>(QString)> run;
};

// The order matters, as aBodyHoldingAValueUrssafRefusesIsNotSent picks the first two entries by
// index. The names matter too: they are looked for in the logged "Api.<name>()" messages.
const Call calls[] = {
    {"sendRequest", Endpoint::paymentRequest, [](QString body) { return Api::sendRequest(body); }},
    {"addCustomer", Endpoint::customer, [](QString body) { return Api::addCustomer(body); }},
    {"search", Endpoint::search, [](QString body) { return Api::search(body); }},
};

// Sets only these three fields; a test that needs other headers or another behaviour changes the
// returned reply before queueing it.
Reply reply(int status, QByteArray body, QByteArray contentType = "application/json")
{
    Reply result;
    result.status = status;
    result.body = std::move(body);
    result.contentType = std::move(contentType);
    return result;
}

const char *const errorBody =
    R"({"code":"ERR_FORMAT","message":"Format invalide","description":"Le champ est vide"})";

// The same three values as errorBody, in the order code, message, description; change both
// together.
const ErrorResponse expectedError{"ERR_FORMAT", "Format invalide", "Le champ est vide"};

} // namespace

class JsonCallsTest : public ApiTest
{
protected:
    // The override replaces the base SetUp(), so it has to call it explicitly for the server and
    // the other shared parts to be ready.
    void SetUp() override
    {
        ApiTest::SetUp();
        connectDirectly();
    }

    // Blocks until the task has finished. The default body "{}" holds no value that the check
    // before sending could refuse, so it reaches the server.
    ApiResponse run(const Call &call, const QString &body = QStringLiteral("{}"))
    {
        return QCoro::waitFor(call.run(body));
    }
};

TEST_F(JsonCallsTest, postsTheBodyUnchangedWithJsonHeadersAndTheBearerToken)
{
    // Parsing and rewriting this body could turn 12.50 into 12.5, and a wrong encoding would
    // change the accents, so comparing bytes catches both.
    const QString body = QStringLiteral(R"({"nom":"Hélène","montant":12.50})");
    for (const Call &call : calls) {
        SCOPED_TRACE(call.name);
        // The requests of the previous call would otherwise still be counted in the size checked
        // below.
        server->clearRequests();

        run(call, body);

        const QList<UrssafTestServer::Request> requests = server->requests();
        ASSERT_EQ(requests.size(), 1);
        // Refers into the local list, which must stay alive while the request is examined.
        const UrssafTestServer::Request &request = requests.first();
        EXPECT_EQ(request.endpoint, call.endpoint);
        EXPECT_EQ(request.path, "/" + UrssafTestServer::pathOf(call.endpoint).toUtf8());
        EXPECT_EQ(request.body, body.toUtf8());
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        EXPECT_EQ(request.header("Accept"), "application/json");
        EXPECT_EQ(request.header("Authorization"), "Bearer test-access-token");
    }
}

// A 400 fills the error record and leaves datas empty; a 500 does the reverse, keeping its body as
// raw text in datas even though that body is JSON.
TEST_F(JsonCallsTest, theStatusDecidesWhereTheAnswerLands)
{
    const QString serverError = QStringLiteral(R"({"erreur":"indisponible"})");
    for (const Call &call : calls) {
        SCOPED_TRACE(call.name);

        server->enqueue(call.endpoint, reply(400, errorBody));
        const ApiResponse rejected = run(call);
        EXPECT_FALSE(rejected.success);
        // URSSAF's error record has one place, whatever the call.
        ASSERT_TRUE(rejected.error.has_value());
        EXPECT_EQ(*rejected.error, expectedError);
        EXPECT_TRUE(std::holds_alternative<std::monostate>(rejected.datas));

        server->enqueue(call.endpoint, reply(500, serverError.toUtf8()));
        const ApiResponse failed = run(call);
        EXPECT_FALSE(failed.success);
        ASSERT_NE(failed.datasAs<QString>(), nullptr);
        EXPECT_EQ(*failed.datasAs<QString>(), serverError);
        EXPECT_FALSE(failed.error.has_value());
    }
}

TEST_F(JsonCallsTest, aSuccessfulAnswerIsReadIntoTheCallsRecord)
{
    // The answer is an array, and the record is read from its first element. The second one lacks
    // most keys, yet neither the success nor the check suffers from it.
    server->enqueue(Endpoint::paymentRequest,
                    reply(200, R"([{"idClient":"C1","idDemandePaiement":"D1",)"
                               R"("numFactureTiers":"F1","statut":"10"},{"idClient":"C2"}])"));
    const ApiResponse sent = QCoro::waitFor(Api::sendRequest(QStringLiteral("{}")));
    EXPECT_TRUE(sent.success);
    ASSERT_NE(sent.datasAs<SendRequestResponse>(), nullptr);
    EXPECT_EQ(*sent.datasAs<SendRequestResponse>(),
              (SendRequestResponse{"C1", "D1", "F1", "10", ""}));
    // The fifth field is empty because the answer has no key for it, and check() accepts that.
    EXPECT_TRUE(sent.datasAs<SendRequestResponse>()->check());

    server->enqueue(Endpoint::customer, reply(200, R"({"idClient":"C9"})"));
    const ApiResponse added = QCoro::waitFor(Api::addCustomer(QStringLiteral("{}")));
    EXPECT_TRUE(added.success);
    ASSERT_NE(added.datasAs<AddCustomerResponse>(), nullptr);
    EXPECT_EQ(added.datasAs<AddCustomerResponse>()->idClient, QStringLiteral("C9"));

    // The search answer is not decoded into a record: its JSON text is handed on as it came.
    const QByteArray results = R"({"resultats":[{"idDemandePaiement":"D1"}]})";
    server->enqueue(Endpoint::search, reply(200, results));
    const ApiResponse found = QCoro::waitFor(Api::search(QStringLiteral("{}")));
    EXPECT_TRUE(found.success);
    ASSERT_NE(found.datasAs<QString>(), nullptr);
    EXPECT_EQ(*found.datasAs<QString>(), QString::fromUtf8(results));
}

// success covers the status and the decoding, not the content. Without numFactureTiers the record
// is still delivered, so a caller has to ask check() before using it. The answer is also a single
// object here, not an array.
TEST_F(JsonCallsTest, aPaymentAnswerLackingAKeyFailsItsCheck)
{
    server->enqueue(Endpoint::paymentRequest,
                    reply(200, R"({"idClient":"C1","idDemandePaiement":"D1","statut":"10"})"));

    const ApiResponse sent = QCoro::waitFor(Api::sendRequest(QStringLiteral("{}")));

    EXPECT_TRUE(sent.success);
    ASSERT_NE(sent.datasAs<SendRequestResponse>(), nullptr);
    EXPECT_FALSE(sent.datasAs<SendRequestResponse>()->check());
}

TEST_F(JsonCallsTest, anExpiredOrMissingTokenIsSentAsHeldAndTheRefusalMapped)
{
    ApiAccess.accessToken = QStringLiteral("stale-token");

    // No reply is queued, so the refusal is the test server's own answer to a token it does not
    // accept. The client does not judge the token beforehand.
    const ApiResponse response = QCoro::waitFor(Api::sendRequest(QStringLiteral("{}")));

    EXPECT_FALSE(response.success);
    ASSERT_NE(response.datasAs<QString>(), nullptr);
    EXPECT_TRUE(response.datasAs<QString>()->contains(QStringLiteral("Jeton absent")));
    EXPECT_EQ(server->requests().first().header("Authorization"), "Bearer stale-token");
}

// A call that URSSAF left without an answer (out of reach, the connection cut) tells that the
// connection is lost: the token is kept for the roads under way, but nothing says "connected"
// until URSSAF answers again. An answer, whatever it says, tells it back; a token obtained
// meanwhile is not concerned by a late call's silence.
TEST_F(JsonCallsTest, aCallWithoutAnAnswerTellsTheConnectionLostUntilTheNextAnswer)
{
    // Keeps every notification in order, so that a repeated one would show as well as a missing
    // one.
    std::vector<bool> changes;
    ApiAccess.onConnexionChange = [&](bool connected) { changes.push_back(connected); };
    const QUrl closedPort = UrssafTestServer::closedAddress();
    for (const Call &call : calls) {
        SCOPED_TRACE(call.name);
        changes.clear();
        ApiAccess.apiBaseUrl = closedPort;
        // The first silence reports false. The cut connection that follows must not report it
        // again, as the state is already lost, and the 502 page then reports true: exactly {false,
        // true}. This also leaves the state connected for the next call of the loop.
        run(call);
        EXPECT_TRUE(ApiAccess.checkConnexion()) << "the token is kept";
        EXPECT_FALSE(ApiAccess.isConnected());
        server->enqueue(call.endpoint, UrssafTestServer::closingAfterBody());
        ApiAccess.apiBaseUrl = server->baseUrl();
        run(call);
        EXPECT_FALSE(ApiAccess.isConnected()) << "the connection cut: still no answer";
        server->enqueue(call.endpoint, UrssafTestServer::htmlBadGateway());
        run(call);
        EXPECT_TRUE(ApiAccess.isConnected()) << "an error answered is an answer";
        EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    }

    ApiAccess.apiBaseUrl = closedPort;
    // A QCoro task starts running when it is called, so this search is already under way when the
    // next line replaces the token. Its failure must then leave the newer token's state alone.
    QCoro::Task<ApiResponse> late = Api::search(QStringLiteral("{}"));
    ApiAccess.accessToken = QStringLiteral("a-newer-token");
    QCoro::waitFor(std::move(late));
    EXPECT_TRUE(ApiAccess.isConnected());
    // The callback refers to the local changes, which ends with this test while ApiAccess lives
    // on.
    ApiAccess.onConnexionChange = nullptr;
}

TEST_F(JsonCallsTest, failuresWithoutAnAnswerLeaveBothPayloadsEmpty)
{
    struct Case
    {
        const char *name;
        // Runs once per row, before the loop over the calls, so a row that needs replies queues
        // one for each endpoint.
        std::function<void()> arrange;
        // A part of the message that the failure must log.
        const char *diagnostic;
        // Why no answer could be used, and whether the request was handed over.
        ApiFailure failure;
        bool sent;
    };
    // Captured by reference in the first row, so it has to outlive the table.
    const QUrl closedPort = UrssafTestServer::closedAddress();
    const Case cases[] = {
        {"connection refused", [&] { ApiAccess.apiBaseUrl = closedPort; },
         "ERROR: ", ApiFailure::unreachable, false},
        {"plain http to another host",
         [&] { ApiAccess.apiBaseUrl = QUrl(QStringLiteral("http://example.invalid/")); },
         "address refused", ApiFailure::addressRefused, false},
        {"time-out",
         [&] {
             // Short, because each of the calls waits it out in full; the diagnostic below repeats
             // the number.
             ApiAccess.transferTimeout = std::chrono::milliseconds(200);
             Reply hang;
             hang.behaviour = UrssafTestServer::Behaviour::hang;
             for (const Call &call : calls)
                 server->enqueue(call.endpoint, hang);
         },
         "no answer within 200 ms", ApiFailure::timeout, true},
        {"answer too large",
         [&] {
             for (const Call &call : calls)
                 server->enqueue(call.endpoint, reply(200, QByteArray(10 * 1000 * 1000, ' ')));
         },
         "answer larger than", ApiFailure::unreadable, true},
        {"compressed answer too large",
         [&] {
             // 10 MB of blanks in a few kilobytes of deflate.
             Reply bomb = reply(200, qCompress(QByteArray(10 * 1000 * 1000, ' '), 9).mid(4));
             // qCompress() puts a four-byte length before its zlib stream. The mid(4) above drops
             // it, which leaves the format that HTTP names deflate.
             bomb.headers = {{"Content-Encoding", "deflate"}};
             for (const Call &call : calls)
                 server->enqueue(call.endpoint, bomb);
         },
         "ERROR: ", ApiFailure::unreadable, true},
        {"invalid UTF-8",
         [&] {
             // The bytes FF and FE occur in no valid UTF-8 text, so decoding must fail rather than
             // put replacement characters into the identifier.
             for (const Call &call : calls)
                 server->enqueue(call.endpoint, reply(200, "{\"idClient\":\"\xff\xfe\"}"));
         },
         "invalid in its charset", ApiFailure::unreadable, true},
        {"non-ASCII bytes declared US-ASCII",
         [&] {
             // C3 A9 is valid UTF-8, so only the declared charset makes this body fail.
             for (const Call &call : calls)
                 server->enqueue(call.endpoint, reply(200, "{\"idClient\":\"Valid\xc3\xa9\"}",
                                                      "application/json; charset=us-ascii"));
         },
         "invalid in its charset", ApiFailure::unreadable, true},
        {"a connection closed after the body",
         [&] {
             // The request did leave before the connection closed, so sent is true here, unlike
             // for the refused connection: the server may have acted on it.
             for (const Call &call : calls)
                 server->enqueue(call.endpoint, UrssafTestServer::closingAfterBody());
         },
         "without an answer", ApiFailure::dropped, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        for (const Call &call : calls) {
            SCOPED_TRACE(call.name);
            const ApiResponse response = run(call);
            EXPECT_FALSE(response.success);
            EXPECT_TRUE(std::holds_alternative<std::monostate>(response.datas));
            EXPECT_FALSE(response.error.has_value());
            EXPECT_TRUE(messages.contains(QStringLiteral("Api.%1() => ERROR: ").arg(call.name)));
            EXPECT_TRUE(messages.contains(QString::fromUtf8(c.diagnostic)));
            EXPECT_EQ(response.failure, c.failure);
            EXPECT_EQ(response.requestSent, c.sent);
        }
        // Undoes what arrange() may have changed, so that the next row starts with a reachable
        // server and a time-out it will not hit by accident.
        ApiAccess.apiBaseUrl = server->baseUrl();
        ApiAccess.transferTimeout = std::chrono::seconds(10);
    }
}

TEST_F(JsonCallsTest, plainHttpToAnotherHostIsRefusedBeforeAnythingIsSent)
{
    // One address has a scheme in use but a host other than this machine, the other has the local
    // host but a scheme that is not HTTP. Each must be refused, for the token call as well as for
    // a JSON call.
    const QUrl addresses[] = {QUrl(QStringLiteral("http://192.168.1.10/")),
                              QUrl(QStringLiteral("ftp://127.0.0.1/"))};
    for (const QUrl &address : addresses) {
        SCOPED_TRACE(address.toString().toStdString());
        ApiAccess.apiBaseUrl = address;
        EXPECT_FALSE(QCoro::waitFor(Api::search(QStringLiteral("{}"))).success);
        EXPECT_FALSE(QCoro::waitFor(Api::oauth()).check());
    }
    EXPECT_TRUE(server->requests().isEmpty());
}

// The last look before a body leaves: a text value URSSAF's rules refuse is never posted, and
// the response names it; the registration's identifiers are checked whole.
TEST_F(JsonCallsTest, aBodyHoldingAValueUrssafRefusesIsNotSent)
{
    struct Case
    {
        const char *name;
        // Refers to an entry of the calls table, which outlives the cases.
        const Call &call;
        QString body;
        QString refused; // "": posted
    };
    const Call &send = calls[0];
    const Call &add = calls[1];
    const Case cases[] = {
        {"a line end after a name", add, R"({"nomNaissance":"DUPONT\n"})",
         "Nom de naissance\u00A0: Espace en début ou en fin"},
        {"blanks around a nested value", add,
         R"({"adressePostale":{"libelleVoie":"  de la Paix  "}})",
         "Libellé de voie\u00A0: Espace en début ou en fin"},
        {"a right-to-left override", add, R"({"coordonneeBancaire":{"titulaire":"Anne\u202e"}})",
         "Titulaire du compte\u00A0: Caractère interdit (U+202E)"},
        {"an IBAN with blanks inside", add, R"({"coordonneeBancaire":{"iban":"FR76 3000 6000"}})",
         "Numéro IBAN\u00A0: Saisie incorrecte"},
        {"a mobile number in pairs", add, R"({"numeroTelephonePortable":"06 12 34 56 78"})",
         "Téléphone portable\u00A0: Saisie incorrecte"},
        // URSSAF's rules for a registration's values, whatever road brought them.
        {"two blanks in a row in the first names", add, R"({"prenoms":"Jean  Pierre"})",
         "Tous les prénoms\u00A0: Deux espaces à la suite"},
        {"a birth name longer than URSSAF takes", add,
         QStringLiteral(R"({"nomNaissance":"%1"})").arg(QString(81, u'A')),
         "Nom de naissance\u00A0: Doit contenir 80 caractères maximum"},
        {"a digit in a use name", add, R"({"nomUsage":"Dupont2"})",
         "Nom d'usage\u00A0: Saisie incorrecte"},
        {"a street label longer than URSSAF takes", add,
         QStringLiteral(R"({"adressePostale":{"libelleVoie":"%1"}})").arg(QString(29, u'r')),
         "Libellé de voie\u00A0: Doit contenir 28 caractères maximum"},
        {"a postal code of four digits", add, R"({"adressePostale":{"codePostal":"7500"}})",
         "Code postal\u00A0: Saisie incorrecte"},
        {"an empty birth country", add, R"({"lieuNaissance":{"codePaysNaissance":""}})",
         "Pays de naissance\u00A0: Donnée obligatoire"},
        {"an invoice number with a line end", send,
         R"([{"numFactureTiers":"FA00001\n","inputPrestations":[{"unite":"HEURE"}]}])",
         "Numéro de facture\u00A0: Espace en début ou en fin"},
        {"a tab in a service", send, R"([{"inputPrestations":[{"complement2":"SAP\t1"}]}])",
         "Numéro du prestataire\u00A0: Caractère interdit (U+0009)"},
        {"not JSON", send, "FA00001", "Le message à envoyer n'est pas lisible"},
        {"a registration URSSAF's rules take", add,
         R"({"nomNaissance":"Durand","coordonneeBancaire":{"iban":"FR7630006000011234567890189",)"
         R"("bic":"BNPAFRPPXXX"},"numeroTelephonePortable":"0612345678","nomUsage":"",)"
         R"("prenoms":"Jean Pierre","adressePostale":{"codePostal":"75001","lettreVoie":""}})",
         ""},
        // The payment request carries no IBAN: only its texts are looked at.
        {"a request with a value named as an IBAN", send, R"([{"iban":"x"}])", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server->clearRequests();
        // Compared as a difference, so the check holds whether or not clearRequests() resets this
        // count.
        const int before = server->posts(c.call.endpoint);
        const ApiResponse response = run(c.call, c.body);
        // An accepted body must be posted exactly once; the checks after this block apply to
        // refused ones only.
        if (c.refused.isEmpty()) {
            EXPECT_EQ(server->posts(c.call.endpoint), before + 1);
            EXPECT_EQ(response.failure, ApiFailure::none);
            continue;
        }
        EXPECT_EQ(server->posts(c.call.endpoint), before) << "nothing sent";
        EXPECT_TRUE(server->requests().isEmpty());
        EXPECT_FALSE(response.success);
        EXPECT_FALSE(response.requestSent);
        // Tells a body stopped by the client from an answer in which the server refuses it.
        EXPECT_EQ(response.failure, ApiFailure::refusedBody);
        EXPECT_EQ(response.refusedValue, c.refused);
    }
}

TEST_F(JsonCallsTest, anUntrustedCertificateFailsTheCall)
{
    // Its certificate is signed by no authority the client knows, so the TLS handshake fails
    // before any HTTP data leaves. That is why requestSent is false and the server has seen no
    // request.
    UrssafTestServer tlsServer(UrssafTestServer::Security::selfSignedTls);
    ApiAccess.apiBaseUrl = tlsServer.baseUrl();

    EXPECT_FALSE(QCoro::waitFor(Api::oauth()).check());
    const ApiResponse response = QCoro::waitFor(Api::search(QStringLiteral("{}")));

    EXPECT_FALSE(response.success);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(response.datas));
    EXPECT_EQ(response.failure, ApiFailure::secureConnection);
    EXPECT_FALSE(response.requestSent);
    EXPECT_TRUE(tlsServer.requests().isEmpty());
}

TEST_F(JsonCallsTest, redirectsAreNotFollowed)
{
    // A 307 asks the client to repeat the POST with the same body, so following it would send the
    // data again to whatever address Location names.
    Reply moved = reply(307, "");
    // Points at the same test server, where a followed redirect would show as a second request.
    const QUrl target = server->baseUrl().resolved(QUrl(QStringLiteral("api/oauth/v1/token")));
    moved.headers = {{"Location", target.toString().toUtf8()}};
    server->enqueue(Endpoint::search, moved);

    const ApiResponse response = QCoro::waitFor(Api::search(QStringLiteral("{}")));

    EXPECT_FALSE(response.success);
    EXPECT_EQ(server->requests().size(), 1);
}

// Qt reports a chunked answer cut at a chunk boundary either as a closed connection or, at
// times, as a complete answer; a cut JSON document never decodes, so nothing usable arrives.
TEST_F(JsonCallsTest, aTruncatedChunkedAnswerGivesNothingUsable)
{
    // The document is valid and complete as written; only the cut makes it unusable, so a filled
    // record would mean that partial data got through.
    Reply cut = reply(200, R"({"idClient":"C1","idDemandePaiement":"D1","numFactureTiers":"F1",)"
                           R"("statut":"10"})");
    cut.behaviour = UrssafTestServer::Behaviour::truncatedChunked;
    // Repeated because the way the cut is reported can vary from one run to the next.
    for (int attempt = 0; attempt < 5; ++attempt) {
        for (const Call &call : calls)
            server->enqueue(call.endpoint, cut);

        const ApiResponse sent = QCoro::waitFor(Api::sendRequest(QStringLiteral("{}")));
        const ApiResponse added = QCoro::waitFor(Api::addCustomer(QStringLiteral("{}")));
        const ApiResponse searched = QCoro::waitFor(Api::search(QStringLiteral("{}")));

        // Both outcomes pass: no record at all when the cut is noticed, or a default one when the
        // answer counts as complete but its JSON does not decode.
        if (const auto *datas = sent.datasAs<SendRequestResponse>()) {
            EXPECT_EQ(*datas, SendRequestResponse());
        }
        if (const auto *datas = added.datasAs<AddCustomerResponse>()) {
            EXPECT_EQ(*datas, AddCustomerResponse());
        }
        if (const auto *text = searched.datasAs<QString>()) {
            // With exceptions turned off, parse() returns a discarded value for invalid JSON.
            // Search hands over raw text, so a cut document may arrive here, and whoever parses it
            // must be able to notice.
            EXPECT_TRUE(nlohmann::json::parse(text->toStdString(), nullptr, false).is_discarded());
        }
    }
}
