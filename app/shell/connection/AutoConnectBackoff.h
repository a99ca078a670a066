#pragma once

#include <QByteArray>
#include <QString>

// How long the auto-connect waits after a token request that gave no token (credentials
// refused, an error status, no answer, a certificate refused), so that an outage or wrong
// credentials cost URSSAF a handful of requests rather than one every half second: 5 s after a
// first failure, twice as long after each further failure of the same credentials, at most
// 5 minutes. Other credentials (the user corrected them) may try at once; a success forgets
// the failures. The credentials are kept only as a digest.
class AutoConnectBackoff
{
public:
    static constexpr qint64 firstDelayMs = 5'000;
    static constexpr qint64 longestDelayMs = 300'000;

    // A digest of the credentials (SHA-256 of the identifier and the secret).
    static QByteArray fingerprint(const QString &clientId, const QString &clientSecret);

    // Whether a token request for `credentials` may start at `nowMs`.
    bool allows(qint64 nowMs, const QByteArray &credentials) const;
    // A token request for `credentials` gave no token at `nowMs`.
    void failed(qint64 nowMs, const QByteArray &credentials);
    void reset();

    // The wait after the last failure; 0 when none.
    qint64 delayMs() const { return _delayMs; }
    bool waiting() const { return _delayMs > 0; }

private:
    QByteArray _failed;
    qint64 _failedAtMs = 0;
    qint64 _delayMs = 0;
};
