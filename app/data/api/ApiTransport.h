#pragma once

#include "app/data/api/ApiFailure.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <optional>

// The HTTP exchange under every URSSAF call: one POST, written once on a connection of its own
// (HttpExchange), its status and its decoded answer text. Internal to the API client.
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
    // The answer's status when one arrived, also when its body could not be read; else 0.
    int status = 0;
    QString text;
    // Why nothing usable arrived when `received` is false.
    ApiFailure failure = ApiFailure::none;
    // The request was handed to the connection: the server may have received it.
    bool requestSent = false;
    // Why nothing usable arrived, for the diagnostic output. Never holds header values.
    QString error;
};

// Posts the request once; it is never sent again, whatever becomes of the connection.
// Refuses addresses that ApiAddress::isAllowed rejects; redirects are not followed; TLS
// certificates are always verified. Never throws.
QCoro::Task<Answer> post(Post request);

// Decodes an answer body once, by the charset its Content-Type names: UTF-8, ISO-8859-1 or
// US-ASCII; UTF-8 when it names none or another one. Bytes invalid in that charset give
// nullopt.
std::optional<QString> decodeBody(const QByteArray &contentType, const QByteArray &body);

} // namespace ApiTransport
