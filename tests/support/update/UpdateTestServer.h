#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>

// A stand-in for the maker's update service on 127.0.0.1 (random port), served from a
// background thread for the lifetime of the object. GET /download.php with the expected
// "token" header gets the next scripted reply (or the default one: 200 with an empty version
// list); a missing or wrong token gets 401, any other path 404. Every request is recorded.
class UpdateTestServer
{
public:
    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        // Further headers of the answer (a Location, for a redirect).
        QList<QPair<QByteArray, QByteArray>> headers;
        // How long the server waits before it answers.
        int delayMs = 0;
    };

    struct Request
    {
        QByteArray method;
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers;

        // The first value of a header, by case-insensitive name; empty when absent.
        QByteArray header(QByteArrayView name) const;
        bool hasHeader(QByteArrayView name) const;
    };

    // Starts serving; the expected token is "test-update-token".
    UpdateTestServer();
    ~UpdateTestServer();

    UpdateTestServer(const UpdateTestServer &) = delete;
    UpdateTestServer &operator=(const UpdateTestServer &) = delete;

    // "http://127.0.0.1:<port>/"
    QUrl baseUrl() const;

    void setToken(const QString &token);
    QString token() const;

    // A version file body holding the given rows (JSON objects, joined as they are).
    static QByteArray versionFile(const QList<QByteArray> &rows);
    // A row for `alias` at `version`, downloadable from `url`.
    static QByteArray versionRow(const QString &alias, double version, const QString &url);

    // Queues a reply for the next accepted request (first in, first out).
    void enqueue(Reply reply);
    // Replaces the reply given when nothing is queued.
    void setDefaultReply(Reply reply);

    QList<Request> requests() const;
    void clearRequests();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
