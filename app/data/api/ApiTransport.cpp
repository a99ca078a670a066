#include "app/data/api/ApiTransport.h"

#include "app/data/api/ApiAddress.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <QCoroNetworkReply>

#include <memory>

namespace {

// One manager for every call of the process, owned by the application object. Replies are
// deleted by the event loop after they have finished, never inside their own signals.
QNetworkAccessManager &manager()
{
    static QPointer<QNetworkAccessManager> shared;
    if (!shared) {
        shared = new QNetworkAccessManager(QCoreApplication::instance());
        shared->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        shared->setAutoDeleteReplies(true);
    }
    return *shared;
}

// Errors that Qt raises for an HTTP error status: the status and body are the answer.
bool comesFromHttpStatus(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::NoError ||
           (error >= QNetworkReply::ContentAccessDenied &&
            error <= QNetworkReply::UnknownContentError &&
            error != QNetworkReply::ContentReSendError) ||
           error == QNetworkReply::ProtocolInvalidOperationError ||
           (error >= QNetworkReply::InternalServerError &&
            error <= QNetworkReply::UnknownServerError);
}

enum class Abort { none, timeout, tooLarge };

ApiTransport::Answer failure(QString error)
{
    ApiTransport::Answer answer;
    answer.error = std::move(error);
    return answer;
}

} // namespace

QCoro::Task<ApiTransport::Answer> ApiTransport::post(Post request)
{
    if (!ApiAddress::isAllowed(request.url)) {
        co_return failure(QStringLiteral("address refused (https is required, plain http is "
                                         "accepted for loopback addresses only)"));
    }

    QNetworkRequest networkRequest(request.url);
    for (const auto &[name, value] : std::as_const(request.headers))
        networkRequest.setRawHeader(name, value);
    networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                                QNetworkRequest::AlwaysNetwork);

    const QPointer<QNetworkReply> reply = manager().post(networkRequest, request.body);
    auto abort = std::make_shared<Abort>(Abort::none);

    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply, abort] {
        *abort = Abort::timeout;
        reply->abort();
    });
    deadline->start(request.timeout);
    // A declared length is judged as soon as the headers arrive, a chunked answer as it comes.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, abort] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxAnswerBytes) {
            *abort = Abort::tooLarge;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, abort](qint64 received, qint64 total) {
                         if (received > maxAnswerBytes || total > maxAnswerBytes) {
                             *abort = Abort::tooLarge;
                             reply->abort();
                         }
                     });

    co_await reply.get();
    if (!reply)
        co_return failure(QStringLiteral("the request was deleted before it ended"));
    deadline->stop();

    if (*abort == Abort::timeout)
        co_return failure(QStringLiteral("no answer within %1 ms").arg(request.timeout.count()));
    if (*abort == Abort::tooLarge)
        co_return failure(QStringLiteral("answer larger than %1 bytes").arg(maxAnswerBytes));

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || !comesFromHttpStatus(reply->error()))
        co_return failure(reply->errorString());

    const QByteArray body = reply->readAll();
    if (body.size() > maxAnswerBytes)
        co_return failure(QStringLiteral("answer larger than %1 bytes").arg(maxAnswerBytes));
    std::optional<QString> text = decodeBody(reply->rawHeader("Content-Type"), body);
    if (!text)
        co_return failure(QStringLiteral("the answer holds bytes that are invalid in its charset"));

    Answer answer;
    answer.received = true;
    answer.status = status.toInt();
    answer.text = std::move(*text);
    co_return answer;
}
