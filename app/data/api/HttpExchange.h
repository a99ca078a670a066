#pragma once

#include "app/data/api/ApiFailure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>

// One HTTP/1.1 POST on a connection of its own, written once: whatever becomes of the
// connection, the request is never sent again (a general-purpose HTTP stack would re-send it
// on a new connection when the first one closes before the answer, taking it for an idle
// connection the server dropped; URSSAF would then hold the request twice). The connection
// asks to be closed after the answer. TLS certificates are verified against the system's
// authorities and the host name; plain http is used only for http addresses. Internal to the
// API client; ApiTransport checks the address first.
namespace HttpExchange {

struct Request
{
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // The whole exchange must end within this time.
    std::chrono::milliseconds timeout{30000};
    // Largest answer body accepted.
    qint64 maxAnswerBytes = 8 * 1024 * 1024;
};

// Why the exchange gave no whole answer, as the API client tells it (ApiFailure): unreachable
// (nothing sent), secureConnection (certificate refused, nothing sent), timeout, dropped, or
// unreadable (malformed, too large, or in a content coding that was not asked for). Never
// addressRefused: ApiTransport checks the address first.
using Failure = ApiFailure;

struct Result
{
    Failure failure = Failure::none;
    // The request was handed to the connection: the server may have received it.
    bool requestSent = false;
    // The answer's status when its head arrived (also with `unreadable`); 0 otherwise.
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Why it failed, for the diagnostic output. Never holds header values.
    QString error;

    // The first value of an answer header, by case-insensitive name; empty when absent.
    QByteArray header(QByteArrayView name) const;
};

// Runs the exchange. Never throws.
QCoro::Task<Result> post(Request request);

} // namespace HttpExchange
