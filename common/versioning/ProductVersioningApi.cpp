#include "common/versioning/ProductVersioningApi.h"

#include "common/core/net/HttpAddress.h"
#include "common/core/storage/fileUtils.h"
#include "common/versioning/ProductVersioningIO.h"
#include "common/versioning/ProductVersioningSettings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <QCoroNetworkReply>

#include <memory>

namespace {

// One manager for the process, owned by the application object; replies are deleted by the
// event loop once finished.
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

ProductVersioningApi::Answer failure(QString error)
{
    ProductVersioningApi::Answer answer;
    answer.error = std::move(error);
    return answer;
}

// The error's name only: Qt's error texts carry the address.
QString networkErrorName(QNetworkReply::NetworkError error)
{
    const char *name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    return QStringLiteral("network error ") +
           (name ? QString::fromLatin1(name) : QString::number(int(error)));
}

void report(const QString &reason)
{
    qWarning().noquote() << QStringLiteral("ProductVersioningApi.fileDownload => ERROR: ") + reason;
}

} // namespace

QCoro::Task<ProductVersioningApi::Answer> ProductVersioningApi::request()
{
    const ProductVersioningSettings settings = ProductVersioningSettings::current();
    if (!settings.isComplete())
        co_return failure(QStringLiteral("the update service is not configured"));
    const QUrl url = HttpAddress::endpoint(settings.baseUrl, QStringLiteral("download.php"));
    if (!HttpAddress::isAllowed(url))
        co_return failure(QStringLiteral("the update service address is refused (https is "
                                         "required)"));

    QNetworkRequest networkRequest(url);
    networkRequest.setRawHeader("token", settings.token.toUtf8());
    networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                                QNetworkRequest::AlwaysNetwork);
    const QPointer<QNetworkReply> reply = manager().get(networkRequest);
    auto tooLarge = std::make_shared<bool>(false);
    auto timedOut = std::make_shared<bool>(false);
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    deadline->start(timeout);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, tooLarge](qint64 received, qint64 total) {
                         if (received > maxBytes || total > maxBytes) {
                             *tooLarge = true;
                             reply->abort();
                         }
                     });

    co_await reply.get();
    if (!reply)
        co_return failure(QStringLiteral("the request was deleted before it ended"));
    deadline->stop();
    if (*timedOut)
        co_return failure(QStringLiteral("no answer within %1 ms").arg(timeout.count()));
    if (*tooLarge)
        co_return failure(QStringLiteral("answer larger than %1 bytes").arg(maxBytes));

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        co_return failure(networkErrorName(reply->error()));
    if (status.toInt() >= 500)
        co_return failure(QStringLiteral("HTTP status %1").arg(status.toInt()));

    Answer answer;
    answer.received = true;
    answer.status = status.toInt();
    answer.body = reply->readAll();
    co_return answer;
}

QCoro::Task<bool> ProductVersioningApi::fileDownload()
{
    const QString path = ProductVersioningIO::getTemporaryFilePath();
    // The previous file goes first, so that a failed request leaves none behind.
    QString refused;
    if (!ProductVersioningIO::clearPlace(&refused)) {
        report(refused);
        co_return false;
    }
    const Answer answer = co_await request();
    if (!answer.received) {
        report(answer.error);
        co_return false;
    }
    if (answer.status != 200) {
        report(QStringLiteral("HTTP status %1").arg(answer.status));
        co_return false;
    }
    if (answer.body.isEmpty()) {
        report(QStringLiteral("empty answer"));
        co_return false;
    }
    // Again: a link or a folder made while the answer was on its way is refused or removed
    // here; one planted after this check is replaced by the write, never written through.
    if (!ProductVersioningIO::clearPlace(&refused)) {
        report(refused);
        co_return false;
    }
    QString error;
    if (!fileUtils::writeBytes(path, answer.body, &error)) {
        report(QStringLiteral("the version file cannot be written: ") + error);
        co_return false;
    }
    co_return true;
}
