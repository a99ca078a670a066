#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>

// A stand-in for URSSAF's API on 127.0.0.1 (random port), served from a background thread
// for the lifetime of the object. It implements the token endpoint (form POST with HTTP Basic
// client authentication and the scope "homeplus.tiersprestations") and the three JSON
// endpoints (Bearer token). Requests that fail those checks get 401 (or 400/415 for a wrong
// form or content type). Requests that pass get the next scripted reply of their endpoint,
// or its default reply when none is queued. Every request is recorded, also refused ones.
class UrssafTestServer
{
public:
    enum class Endpoint { token, customer, paymentRequest, search };

    enum class Security {
        plain,
        // https with a certificate made for the run, signed by nobody a client trusts.
        selfSignedTls,
    };

    enum class Behaviour {
        answer,
        // Never answers, until the server stops.
        hang,
        // Sends the headers and half the body with chunked encoding (gzip-compressed when the
        // client accepts it), then closes.
        truncatedChunked,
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
    };

    struct Request
    {
        Endpoint endpoint = Endpoint::token;
        QByteArray method;
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        // The first value of a header, by case-insensitive name; empty when absent.
        QByteArray header(QByteArrayView name) const;
    };

    // Starts serving with the credentials "test-client-id" / "test-client-secret" and the
    // token "test-access-token".
    explicit UrssafTestServer(Security security = Security::plain);
    // Releases hanging requests and stops.
    ~UrssafTestServer();

    UrssafTestServer(const UrssafTestServer &) = delete;
    UrssafTestServer &operator=(const UrssafTestServer &) = delete;

    // "http://127.0.0.1:<port>/" ("https://..." with selfSignedTls).
    QUrl baseUrl() const;
    static QString pathOf(Endpoint endpoint);

    void setCredentials(const QString &clientId, const QString &clientSecret);
    // The token handed out by the default token reply and expected in Bearer headers.
    void setAccessToken(const QString &token);
    QString accessToken() const;

    // Queues a reply for the next accepted request of the endpoint (first in, first out).
    void enqueue(Endpoint endpoint, Reply reply);
    // Replaces the reply given when nothing is queued.
    void setDefaultReply(Endpoint endpoint, Reply reply);

    QList<Request> requests() const;
    QList<Request> requests(Endpoint endpoint) const;
    void clearRequests();

    // Holds the answers of the endpoint: from now on its requests are recorded as they arrive,
    // then wait for releaseAnswers (or the end of the server) before they get their reply, so
    // that a test can act while an answer is on its way.
    void holdAnswers(Endpoint endpoint);
    void releaseAnswers(Endpoint endpoint);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
