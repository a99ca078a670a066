#pragma once

#include "app/data/api/ApiAddress.h"
#include "app/data/api/ApiFailure.h"

#include <QDateTime>
#include <QFuture>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

struct AuthResponseDatas;
class SecureStore;

// Credentials and token of the URSSAF connection, with the settings of the client. One
// instance, `ApiAccess`, lives for the whole run; every URSSAF call reads it when it starts.
// The token is held in memory only; the credentials are kept in the secure store, never in
// a plain file or a diagnostic line.
class ApiAccessDatas
{
public:
    QString clientId;
    QString clientSecret;
    // Current access token; empty means none.
    QString accessToken;
    std::optional<QDateTime> expiration;
    // Called with `checkConnexion` after every connection attempt and with false on logout.
    std::function<void(bool)> onConnexionChange;
    // A token request started by `connexion` is under way.
    bool isConnecting = false;
    // Ends with the token request under way, giving checkConnexion() as it ended; finished at
    // once when none is under way.
    QFuture<bool> connexionUnderWay() const { return _underWay; }
    // Token requests started by `connexion` since the record was made: the shell's auto-connect
    // tells the user's own attempts (the credentials dialog) from its own by it.
    quint64 connexionAttempts = 0;
    // URSSAF refused the last token request (an HTTP client error: wrong credentials). Set by
    // every `connexion`.
    bool lastConnexionRefused = false;
    // Why the last token request gave no token when URSSAF did not refuse it (no network,
    // certificate, no answer in time, unreadable answer); none otherwise. Set by `connexion`.
    ApiFailure lastConnexionFailure = ApiFailure::none;
    // The HTTP status of the last token answer (0 when none came). Set by `connexion`.
    int lastConnexionStatus = 0;

    // Base address of the API (production by default). Plain http is refused unless the
    // host is a loopback address.
    QUrl apiBaseUrl = ApiAddress::baseUrl(ApiEnvironment::production);
    // Longest time one URSSAF call may take before it fails.
    std::chrono::milliseconds transferTimeout{std::chrono::seconds(30)};
    // The local time, injectable for tests.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // Where `saveCredentialsLogin` and `loadCredentialsLogin` keep the credentials.
    std::shared_ptr<SecureStore> secureStore;
    // The data folder whose credentials these are (its identity, DataFolderIdentity): each data
    // folder serves one provider and keeps its own pair, under keys naming the folder. Empty:
    // the keys "client-id" and "client-secret" alone, which earlier releases shared between
    // every folder (FolderCredentials decides what becomes of them).
    QString credentialsFolder;
    // The provider numbers the credentials serve now: those in force, when the credentials were
    // confirmed for them; nullopt when they were not, and then nothing goes to URSSAF, the token
    // request included, and a token obtained for other numbers or other credentials serves no
    // call. Unset: no such check (a record of the client's own tests); the shell binds the
    // application's record to the settings in force.
    std::function<std::optional<QString>()> servedNumbers;

    // Client identifier and secret both non-empty.
    bool checkLogin() const;
    // Token, client identifier and secret non-empty and an expiry present; the expiry itself
    // is not compared with the time.
    bool check() const;
    // Token non-empty, the current local time strictly before the expiry, and the token obtained
    // for the credentials and the provider numbers served now (tokenServesNow).
    bool checkConnexion() const;
    // URSSAF may be called with these credentials: they serve the numbers in force
    // (servedNumbers).
    bool mayCall() const;
    // The token held was obtained with the credentials held, for the numbers served now; true
    // whatever it is when no numbers are checked (servedNumbers unset).
    bool tokenServesNow() const;

    // Requests a token; on success keeps it and its expiry, with the credentials and numbers it
    // serves, otherwise clears both. Credentials that may not be used (mayCall) request nothing:
    // the token is cleared and `lastConnexionFailure` says why. An answer that comes once the
    // credentials have changed is left aside (the request of the new ones decides). Calls
    // `onConnexionChange` in every case and gives `checkConnexion`. Never throws. The record must
    // outlive the returned task.
    QCoro::Task<bool> connexion();
    // Clears the token, then calls `onConnexionChange(false)`; gives false.
    QCoro::Task<bool> logout();
    // URSSAF refused `token` on a call (HTTP 401): while it is still the token held, it is
    // dropped as `logout` drops it, so that the shell's next tick asks for a new one. A token
    // obtained since is kept.
    void tokenRefused(const QString &token);
    // A call made with `token` ended, answered by URSSAF or not (unanswered(failure)). While
    // `token` is still the one held, `lastExchangeAnswered` follows it, and a change is told to
    // `onConnexionChange` (isConnected()). The token itself is kept for the roads under way.
    void callEnded(const QString &token, bool answered);

    // URSSAF answered the last exchange (any answer, an error's too); false after a call that
    // got none, until the next answer or token. What tells the user whether the connection
    // stands, not the network state the system reports.
    bool lastExchangeAnswered = true;
    // A valid token is held and URSSAF answered the last exchange.
    bool isConnected() const { return checkConnexion() && lastExchangeAnswered; }
    // Calls URSSAF answered since the record was made (token requests aside): the shell's
    // keeper tells a connection that works again from a token that merely came.
    quint64 answeredCalls = 0;

    // Reads "client-id" and "client-secret" of the data folder (credentialsFolder) from the
    // secure store; an absent or unreadable key gives the empty text. The record must outlive
    // the returned task.
    QCoro::Task<void> loadCredentialsLogin();
    // Writes `clientId` under "client-id" and `clientSecret` under "client-secret" of the data
    // folder. The values are taken when the call starts, so callers need not wait for it. False
    // when the secure store is missing or refused either value (no platform keychain): nothing
    // is then kept anywhere else.
    QCoro::Task<bool> saveCredentialsLogin();
    // The secure store's key of `name` ("client-id", "client-secret") for the data folder.
    QString credentialKey(const QString &name) const;
    // The same for the data folder named `folder`: "<name>@<folder>", or `name` alone.
    static QString credentialKeyOf(const QString &name, const QString &folder);

private:
    // What the token held was obtained with and for.
    struct TokenServes
    {
        QString clientId;
        QString clientSecret;
        QString numbers;
    };

    // Takes a token answer for the credentials held: the token and why none came.
    void keepAnswer(const AuthResponseDatas &auth, const TokenServes &serves);

    QFuture<bool> _underWay = QtFuture::makeReadyFuture(false);
    TokenServes _tokenServes;
};

// The application's URSSAF connection.
extern ApiAccessDatas ApiAccess;
