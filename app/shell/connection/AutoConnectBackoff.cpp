/*
 * Keeps a single failure record, which failed() writes, allows() reads and reset() clears; a delay
 * of 0 means no failure.
 */
#include "app/shell/connection/AutoConnectBackoff.h"

#include <QCryptographicHash>

#include <algorithm>

QByteArray AutoConnectBackoff::fingerprint(const QString &clientId, const QString &clientSecret)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QByteArray id = clientId.toUtf8();
    const QByteArray secret = clientSecret.toUtf8();
    // Lengths first, so that ("ab", "c") and ("a", "bc") differ.
    hash.addData(QByteArray::number(id.size()) + ':' + id);
    // ("ab", "c") is hashed as "2:ab1:c", ("a", "bc") as "1:a2:bc".
    hash.addData(QByteArray::number(secret.size()) + ':' + secret);
    return hash.result();
}

bool AutoConnectBackoff::allows(qint64 nowMs, const QByteArray &credentials) const
{
    if (_delayMs == 0 || credentials != _failed)
        return true;
    // After a failure at 10,000 ms with a 5,000 ms delay, 14,999 is refused and 15,000 allowed.
    return nowMs - _failedAtMs >= _delayMs;
}

void AutoConnectBackoff::failed(qint64 nowMs, const QByteArray &credentials)
{
    // The waits run 5, 10, 20, 40, 80, 160, then 300 s, as 320 passes the limit.
    if (credentials != _failed || _delayMs == 0)
        _delayMs = firstDelayMs;
    else
        _delayMs = std::min(_delayMs * 2, longestDelayMs);
    _failed = credentials;
    _failedAtMs = nowMs;
}

void AutoConnectBackoff::reset()
{
    _failed.clear();
    _failedAtMs = 0;
    _delayMs = 0;
}
