#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>

// A stand-in for URSSAF's API on 127.0.0.1 (random port), served from a background thread
// for the lifetime of the object. It implements the token endpoint (form POST with HTTP Basic
// client authentication and the scope "homeplus.tiersprestations") and the three JSON
// endpoints (Bearer token). Requests that fail those checks get 401 (or 400/415 for a wrong
// form or content type). Requests that pass get the next scripted reply of their endpoint,
// or its default reply when none is queued. Every request is recorded, also refused ones, and
// every POST is counted as soon as its request line arrives (before its body is read).
//
// With the ledger on (`keepPaymentRequests`), the server holds the payment requests it takes
// as URSSAF does: a request for an invoice number it already holds is answered
// ERR_FACTURE_DOUBLON, and searches are answered from the requests it holds.
class UrssafTestServer
{
public:
    enum class Endpoint { token, customer, paymentRequest, search };

    enum class Security {
        plain,
        // https with a certificate made for the run, signed by nobody a client trusts.
        selfSignedTls,
    };

    enum class Connections {
        // One request per connection, so that stopping never waits on an idle connection.
        oneRequestEach,
        // Connections stay open for further requests (HTTP keep-alive, up to 2 s idle).
        keptAlive,
    };

    enum class Behaviour {
        answer,
        // Never answers, until the server stops.
        hang,
        // Sends the headers and half the body with chunked encoding (gzip-compressed when the
        // client accepts it), then closes.
        truncatedChunked,
        // Reads the whole request, then closes the connection without a byte of answer.
        closeAfterBody,
        // Answers after `delay`, as to a client that may have given up waiting.
        late,
        // Answers once the test calls releaseHeldReplies (or the server stops), as `late`
        // does otherwise: one call kept waiting while the endpoint answers the others.
        untilReleased,
    };

    struct Reply
    {
        int status = 200;
        QByteArray body;
        // Sent as the Content-Type header (when empty, the server library sends "text/plain").
        QByteArray contentType = "application/json";
        // Further headers of the answer (a Location, for instance).
        QList<QPair<QByteArray, QByteArray>> headers;
        // The body is sent as it is (give a Content-Encoding header with an encoded body).
        Behaviour behaviour = Behaviour::answer;
        // How long `late` waits before it answers.
        std::chrono::milliseconds delay{0};
    };

    struct Request
    {
        Endpoint endpoint = Endpoint::token;
        QByteArray method;
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // The client's port: requests of one connection share it.
        int remotePort = -1;

        // The first value of a header, by case-insensitive name; empty when absent.
        QByteArray header(QByteArrayView name) const;
    };

    // How a held invoice number is refused.
    enum class DuplicateForm {
        // HTTP 400 with URSSAF's error record.
        badRequest,
        // HTTP 200 whose item carries the error in "errors", as URSSAF answers a refused item.
        itemErrors,
    };
    // Which date of a held request a period search compares with its period.
    enum class SearchDate { invoice, reception };

    // A payment request the ledger holds.
    struct HeldRequest
    {
        QString idDemandePaiement;
        QString idClient;
        QString numFactureTiers;
        QDateTime dateFacture;
        // When the server took it.
        QDateTime receivedAt;
        QString statut = QStringLiteral("10");
    };

    // Starts serving with the credentials "test-client-id" / "test-client-secret" and the
    // token "test-access-token".
    explicit UrssafTestServer(Security security = Security::plain,
                              Connections connections = Connections::oneRequestEach);
    // Releases hanging and late requests and stops.
    ~UrssafTestServer();

    UrssafTestServer(const UrssafTestServer &) = delete;
    UrssafTestServer &operator=(const UrssafTestServer &) = delete;

    // "http://127.0.0.1:<port>/" ("https://..." with selfSignedTls).
    QUrl baseUrl() const;
    // An address where nobody listens, nor ever will while the tests run.
    static QUrl closedAddress();
    static QString pathOf(Endpoint endpoint);

    // Ready-made replies of the faults a client must survive.
    // 401 with the gateway's record, as for a token URSSAF no longer accepts.
    static Reply unauthorized();
    // 502 whose body is an HTML page, as a gateway in front of URSSAF answers.
    static Reply htmlBadGateway();
    // 200 whose body is not JSON at all.
    static Reply unreadable();
    // 200 without the identifier the endpoint gives (idDemandePaiement, idClient).
    static Reply withoutIdentifier(Endpoint endpoint);
    static Reply closingAfterBody();
    // A normal answer of the endpoint (from the ledger when it is on), sent after `delay`.
    static Reply answeringAfter(std::chrono::milliseconds delay);
    // A normal answer of the endpoint (not the ledger's), sent once releaseHeldReplies is
    // called.
    static Reply answeringWhenReleased();

    void setCredentials(const QString &clientId, const QString &clientSecret);
    // Accepts another provider's credentials too: their token requests are answered with
    // `token` (when no reply is queued), which the JSON endpoints accept as well.
    void acceptCredentials(const QString &clientId, const QString &clientSecret,
                           const QString &token);
    // The client identifier of a token request (its Basic authorization), and the token a
    // JSON call carried (its Bearer authorization); "" when none.
    static QString clientIdOf(const Request &request);
    static QString bearerOf(const Request &request);
    // The token handed out by the default token reply and expected in Bearer headers.
    void setAccessToken(const QString &token);
    QString accessToken() const;

    // Queues a reply for the next accepted request of the endpoint (first in, first out).
    void enqueue(Endpoint endpoint, Reply reply);
    // Replaces the reply given when nothing is queued.
    void setDefaultReply(Endpoint endpoint, Reply reply);

    // Turns the ledger on. A payment request whose reply is to be a 200 (queued or not) is
    // taken and given a new identifier; a reply without a body then carries the ledger's
    // acceptance. Searches without a queued reply are answered from the ledger (HTTP 400
    // ERR_RECHERCHE_VIDE when nothing matches).
    void keepPaymentRequests(DuplicateForm duplicates = DuplicateForm::badRequest,
                             SearchDate searchDate = SearchDate::reception);
    // Puts a request in the ledger as if it had been taken earlier.
    void hold(const HeldRequest &request);
    QList<HeldRequest> held() const;

    QList<Request> requests() const;
    QList<Request> requests(Endpoint endpoint) const;
    void clearRequests();
    // The POSTs whose request line reached the endpoint's path, also those whose body never
    // came. Not reset by clearRequests.
    int posts(Endpoint endpoint) const;
    // The connections the server took, also those that sent nothing or whose TLS handshake
    // failed (a client refusing the certificate). Not reset by clearRequests.
    int connections() const;

    // Holds the answers of the endpoint: from now on its requests are recorded as they arrive,
    // then wait for releaseAnswers (or the end of the server) before they get their reply, so
    // that a test can act while an answer is on its way.
    void holdAnswers(Endpoint endpoint);
    void releaseAnswers(Endpoint endpoint);
    // Lets every reply `untilReleased` given so far go.
    void releaseHeldReplies();
    // How many replies `untilReleased` are waiting now.
    int heldReplies() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
