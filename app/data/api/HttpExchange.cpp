/*
 * Sends one POST over a socket of its own and turns whatever happens into a Result. post() creates
 * a run, starts it and waits for `ended`; from there the socket's signals drive the work. A usable
 * connection triggers the write, incoming bytes go to the reader, and judge() turns the reader's
 * state into an outcome. Success, failure and deadline all end in finish(), which acts once and
 * makes later handlers return early. _result.requestSent separates failures before the write from
 * those after it.
 */
#include "app/data/api/HttpExchange.h"

#include "app/data/api/HttpExchangeRun.h"

#include <QHostAddress>
#include <QLocale>
#include <QSslSocket>
#include <QTcpSocket>

#include <QCoroSignal>

namespace {

using HttpExchange::Failure;

bool isTlsError(QAbstractSocket::SocketError error)
{
    return error == QAbstractSocket::SslHandshakeFailedError ||
           error == QAbstractSocket::SslInternalError ||
           error == QAbstractSocket::SslInvalidUserDataError;
}

// The Accept-Language a browser-like client sends: the system's locale, then English.
QByteArray acceptLanguage()
{
    // QLocale gives names such as fr_FR, while the header wants fr-FR; that locale ends up as
    // "fr-FR,en,*".
    const QString locale = QLocale::system().name().replace(u'_', u'-');
    // The C locale names no language, so plain English stands in for it.
    if (locale == u"C")
        return "en,*";
    if (locale.startsWith(u"en-"))
        return (locale + QStringLiteral(",*")).toLatin1();
    return (locale + QStringLiteral(",en,*")).toLatin1();
}

bool hasHeader(const QList<QPair<QByteArray, QByteArray>> &headers, QByteArrayView name)
{
    return std::any_of(headers.begin(), headers.end(), [name](const auto &header) {
        return header.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

// The waiting coroutine can resume while the run is still emitting `ended`. Deleting through the
// event loop keeps the run from being destroyed inside its own signal.
struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

} // namespace

QByteArray HttpExchange::Result::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// _reader takes its limit from _request, so _request must stay declared before _reader in the
// class.
HttpExchangeRun::HttpExchangeRun(HttpExchange::Request request)
    : _request(std::move(request))
    , _reader(_request.maxAnswerBytes)
{
    _deadline.setSingleShot(true);
    connect(&_deadline, &QTimer::timeout, this, [this] {
        finish(Failure::timeout,
               QStringLiteral("no answer within %1 ms").arg(_request.timeout.count()));
    });
}

HttpExchangeRun::~HttpExchangeRun()
{
    // The socket is null when start() was not called. Its signals are cut before abort(), which
    // can emit `disconnected` and would otherwise call into an object being destroyed.
    if (_socket) {
        _socket->disconnect(this);
        _socket->abort();
    }
}

void HttpExchangeRun::start()
{
    const bool secure = _request.url.scheme() == u"https";
    const QString host = _request.url.host();
    const quint16 port = quint16(_request.url.port(secure ? 443 : 80));
    if (secure) {
        auto *socket = new QSslSocket;
        _socket.reset(socket);
        // For https the request waits for `encrypted`; `connected` comes earlier and only notes
        // that a later failure belongs to the handshake.
        connect(socket, &QSslSocket::encrypted, this, &HttpExchangeRun::onConnected);
        connect(socket, &QAbstractSocket::connected, this, [this] { _handshaking = true; });
        // No error is ignored here, so the socket gives up the handshake. The first error's text
        // is kept for onError(), which reports it.
        connect(socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError> &errors) {
            _tlsRefused = true;
            if (!errors.isEmpty())
                _result.error = errors.first().errorString();
        });
    } else {
        _socket = std::make_unique<QTcpSocket>();
        connect(_socket.get(), &QAbstractSocket::connected, this, &HttpExchangeRun::onConnected);
    }
    connect(_socket.get(), &QIODevice::readyRead, this, &HttpExchangeRun::onReadyRead);
    connect(_socket.get(), &QAbstractSocket::disconnected, this, &HttpExchangeRun::onEnded);
    connect(_socket.get(), &QAbstractSocket::errorOccurred, this, &HttpExchangeRun::onError);
    // Started once, before connecting, so the one limit covers name lookup, connection, handshake
    // and answer together.
    _deadline.start(_request.timeout);
    if (secure)
        static_cast<QSslSocket *>(_socket.get())->connectToHostEncrypted(host, port);
    else
        _socket->connectToHost(host, port);
}

// Builds the whole request, head and body, as one block. A path /a with query b=1 gives the target
// "/a?b=1"; an empty path becomes "/".
QByteArray HttpExchangeRun::requestBytes() const
{
    const QUrl &url = _request.url;
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // QUrl gives an IPv6 host without brackets; the Host header needs them to tell the address's
    // colons from the one before the port.
    if (QHostAddress(url.host()).protocol() == QAbstractSocket::IPv6Protocol)
        host = '[' + host + ']';
    // port() is -1 when the URL names no port, and the header then leaves it out.
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());

    QByteArray bytes = "POST " + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto &[name, value] : _request.headers)
        bytes += name + ": " + value + "\r\n";
    // The defaults are added only when the caller gave no such header, whatever its case, so they
    // do not appear twice.
    if (!hasHeader(_request.headers, "User-Agent"))
        bytes += "User-Agent: Mozilla/5.0\r\n";
    if (!hasHeader(_request.headers, "Accept-Language"))
        bytes += "Accept-Language: " + acceptLanguage() + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(_request.body.size()) +
             "\r\nConnection: close\r\n\r\n";
    return bytes + _request.body;
}

void HttpExchangeRun::onConnected()
{
    if (_finished || _result.requestSent)
        return;
    // The one and only write of the request.
    _result.requestSent = true;
    _socket->write(requestBytes());
}

void HttpExchangeRun::onReadyRead()
{
    if (_finished)
        return;
    judge(_reader.feed(_socket->readAll()));
}

void HttpExchangeRun::onEnded()
{
    if (_finished)
        return;
    // Bytes may still wait in the socket when it closes. They are fed before end(), or a whole
    // answer could be judged truncated.
    if (_socket->bytesAvailable() > 0) {
        judge(_reader.feed(_socket->readAll()));
        if (_finished)
            return;
    }
    judge(_reader.end());
}

// Before the write, a failure is secureConnection or unreachable, and nothing was sent. After it,
// the outcome depends on what the reader has received.
void HttpExchangeRun::onError(QAbstractSocket::SocketError error)
{
    if (_finished)
        return;
    if (!_result.requestSent) {
        // A connection that ends during the TLS handshake refused the secure connection.
        const bool tls = _tlsRefused || _handshaking || isTlsError(error);
        const QString reason =
            _result.error.isEmpty() || !tls ? _socket->errorString() : _result.error;
        finish(tls ? Failure::secureConnection : Failure::unreachable, reason);
        return;
    }
    // A server closing after its answer also arrives as this error, so the reader decides whether
    // the answer was whole.
    if (error == QAbstractSocket::RemoteHostClosedError) {
        onEnded();
        return;
    }
    finish(Failure::dropped, _socket->errorString());
}

void HttpExchangeRun::judge(HttpResponseReader::State state)
{
    switch (state) {
    case HttpResponseReader::State::reading:
        return;
    case HttpResponseReader::State::complete: {
        // Nothing here decodes a body, and requestBytes() adds no Accept-Encoding of its own, so
        // only an absent coding or "identity" is accepted.
        const QByteArray coding = _reader.header("Content-Encoding").trimmed().toLower();
        if (!coding.isEmpty() && coding != "identity") {
            finish(Failure::unreadable,
                   QStringLiteral("the answer is in a content coding that was not asked for"));
            return;
        }
        finish(Failure::none, QString());
        return;
    }
    case HttpResponseReader::State::truncated:
        // The connection can close before onConnected() has written anything; that must not be
        // reported as dropped, which means the request may have arrived.
        if (!_result.requestSent)
            finish(_handshaking ? Failure::secureConnection : Failure::unreachable,
                   QStringLiteral("the connection closed before the request was sent"));
        else
            finish(Failure::dropped, _reader.started()
                                         ? _reader.error()
                                         : QStringLiteral("the connection closed without an "
                                                          "answer"));
        return;
    case HttpResponseReader::State::malformed:
    case HttpResponseReader::State::tooLarge:
        finish(Failure::unreadable, _reader.error());
        return;
    }
}

// The first outcome wins: a deadline that fires after a complete answer changes nothing.
void HttpExchangeRun::finish(HttpExchange::Failure failure, const QString &error)
{
    if (_finished)
        return;
    _finished = true;
    _deadline.stop();
    _result.failure = failure;
    _result.error = error;
    // The status is kept on failure too, but headers and body are handed over only with a whole
    // answer.
    _result.status = _reader.status();
    if (failure == Failure::none) {
        _result.headers = _reader.headers();
        _result.body = _reader.body();
    }
    _socket->disconnect(this);
    // Told from the event loop, never from inside a socket's signal.
    QMetaObject::invokeMethod(this, &HttpExchangeRun::ended, Qt::QueuedConnection);
}

QCoro::Task<HttpExchange::Result> HttpExchange::post(Request request)
{
    // The run lives in the coroutine's frame, so it outlasts the wait; its result is copied out
    // before the run is released.
    const std::unique_ptr<HttpExchangeRun, DeleteLater> run(
        new HttpExchangeRun(std::move(request)));
    run->start();
    // `ended` is queued: it cannot come before the wait begins.
    co_await qCoro(run.get(), &HttpExchangeRun::ended);
    co_return run->result();
}
