#pragma once

#include "app/data/api/HttpExchange.h"
#include "app/data/api/HttpResponseReader.h"

#include <QAbstractSocket>
#include <QObject>
#include <QSslError>
#include <QTimer>

#include <memory>

// The socket work of one HttpExchange::post: connects, writes the request once, reads the
// answer, and reports `ended` (queued, never from inside a socket signal) with its result.
// Internal to HttpExchange.
class HttpExchangeRun : public QObject
{
    Q_OBJECT
public:
    explicit HttpExchangeRun(HttpExchange::Request request);
    ~HttpExchangeRun() override;

    void start();
    bool finished() const { return _finished; }
    const HttpExchange::Result &result() const { return _result; }

signals:
    void ended();

private:
    void onConnected();
    void onReadyRead();
    void onEnded();
    void onError(QAbstractSocket::SocketError error);
    void judge(HttpResponseReader::State state);
    void finish(HttpExchange::Failure failure, const QString &error);
    QByteArray requestBytes() const;

    HttpExchange::Request _request;
    std::unique_ptr<QAbstractSocket> _socket;
    QTimer _deadline;
    HttpResponseReader _reader;
    HttpExchange::Result _result;
    bool _tlsRefused = false;
    // The TCP connection of a secure exchange is up; its handshake has begun.
    bool _handshaking = false;
    bool _finished = false;
};
