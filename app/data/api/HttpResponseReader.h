#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

// Reads one HTTP/1.1 answer from the bytes of its connection, as they come: the status line
// and headers (interim 1xx answers skipped), then the body delimited by its Content-Length, by
// chunked transfer coding, or by the end of the connection. No network, no Qt event.
class HttpResponseReader
{
public:
    enum class State {
        reading,
        complete,
        // The connection ended before the answer was whole.
        truncated,
        // Not an HTTP/1.x answer, or one whose framing cannot be read.
        malformed,
        // Larger than the limit (head or body).
        tooLarge,
    };

    // `maxBodyBytes` bounds the body; the head is bounded by `maxHeadBytes`.
    explicit HttpResponseReader(qint64 maxBodyBytes);

    static constexpr qint64 maxHeadBytes = 64 * 1024;

    // Takes the next bytes of the connection; gives the state after them. Bytes after a
    // complete answer are ignored.
    State feed(QByteArrayView bytes);
    // The connection ended: a body delimited by the end is now complete.
    State end();

    State state() const { return _state; }
    // True once a byte of the answer arrived.
    bool started() const { return _started; }
    int status() const { return _status; }
    const QList<QPair<QByteArray, QByteArray>> &headers() const { return _headers; }
    // The first value of a header, by case-insensitive name; empty when absent.
    QByteArray header(QByteArrayView name) const;
    const QByteArray &body() const { return _body; }
    // Why the state is malformed or tooLarge.
    const QString &error() const { return _error; }

private:
    enum class Part { head, sizedBody, chunkSize, chunkData, chunkEnd, trailers, untilEnd, done };

    void step();
    bool readHead();
    bool readChunkSize();
    bool readTrailers();
    void takeBody(qint64 count);
    void fail(State state, QString error);
    void finish()
    {
        _part = Part::done;
        _state = State::complete;
    }

    qint64 _maxBodyBytes;
    State _state = State::reading;
    Part _part = Part::head;
    bool _started = false;
    QByteArray _pending;
    int _status = 0;
    QList<QPair<QByteArray, QByteArray>> _headers;
    QByteArray _body;
    qint64 _remaining = 0;
    QString _error;
};
