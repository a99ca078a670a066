#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <optional>

// The HTTP exchange under every URSSAF call: one POST, its status and its decoded answer text.
// Internal to the API client.
namespace ApiTransport {

// Largest answer accepted; a larger one is a failure (URSSAF's answers are a few kilobytes).
inline constexpr qint64 maxAnswerBytes = 8 * 1024 * 1024;

struct Post
{
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // The whole exchange must end within this time, else it is a failure.
    std::chrono::milliseconds timeout{30000};
};

struct Answer
{
    // True when an HTTP status and a readable body arrived; `status` and `text` hold them.
    bool received = false;
    int status = 0;
    QString text;
    // Why nothing usable arrived when `received` is false. Never holds header values.
    QString error;
};

// Posts the request. Refuses addresses that ApiAddress::isAllowed rejects; redirects are not
// followed; TLS certificates are always verified. Never throws.
QCoro::Task<Answer> post(Post request);

// Decodes an answer body once, by the charset its Content-Type names: UTF-8, ISO-8859-1 or
// US-ASCII; UTF-8 when it names none or another one. Bytes invalid in that charset give
// nullopt.
std::optional<QString> decodeBody(const QByteArray &contentType, const QByteArray &body);

} // namespace ApiTransport
