#pragma once

#include <QByteArray>
#include <QString>

// How long the auto-connect waits after URSSAF refused the credentials, so that wrong
// credentials are not sent again every half second: 10 s after a first refusal, twice as long
// after each further refusal of the same credentials, at most 5 minutes. Other credentials
// (the user corrected them) may try at once; a success forgets the refusals. The refused
// credentials are kept only as a digest.
class AutoConnectBackoff
{
public:
    static constexpr qint64 firstDelayMs = 10'000;
    static constexpr qint64 longestDelayMs = 300'000;

    // A digest of the credentials (SHA-256 of the identifier and the secret).
    static QByteArray fingerprint(const QString &clientId, const QString &clientSecret);

    // Whether a token request for `credentials` may start at `nowMs`.
    bool allows(qint64 nowMs, const QByteArray &credentials) const;
    // URSSAF refused `credentials` at `nowMs`.
    void refused(qint64 nowMs, const QByteArray &credentials);
    void reset();

    // The wait after the last refusal; 0 when none.
    qint64 delayMs() const { return _delayMs; }
    bool waiting() const { return _delayMs > 0; }

private:
    QByteArray _refused;
    qint64 _refusedAtMs = 0;
    qint64 _delayMs = 0;
};
