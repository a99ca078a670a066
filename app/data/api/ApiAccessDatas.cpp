#include "app/data/api/ApiAccessDatas.h"

#include "app/data/api/Api.h"
#include "common/core/platform/SecureStore.h"

#include <QDebug>
#include <QPromise>

#include <exception>
#include <memory>

ApiAccessDatas ApiAccess;

namespace {

const QString clientIdKey = QStringLiteral("client-id");
const QString clientSecretKey = QStringLiteral("client-secret");

} // namespace

bool ApiAccessDatas::checkLogin() const
{
    return !clientId.isEmpty() && !clientSecret.isEmpty();
}

bool ApiAccessDatas::check() const
{
    return !accessToken.isEmpty() && checkLogin() && expiration.has_value() && tokenServesNow();
}

bool ApiAccessDatas::checkConnexion() const
{
    return !accessToken.isEmpty() && expiration.has_value() && now() < *expiration &&
           tokenServesNow();
}

bool ApiAccessDatas::mayCall() const
{
    return !servedNumbers || servedNumbers().has_value();
}

bool ApiAccessDatas::tokenServesNow() const
{
    if (!servedNumbers)
        return true;
    const std::optional<QString> numbers = servedNumbers();
    return numbers && *numbers == _tokenServes.numbers && clientId == _tokenServes.clientId &&
           clientSecret == _tokenServes.clientSecret;
}

void ApiAccessDatas::keepAnswer(const AuthResponseDatas &auth, const TokenServes &serves)
{
    lastConnexionRefused = auth.refused();
    lastConnexionFailure = auth.failure;
    lastConnexionStatus = auth.httpStatus;
    if (auth.check()) {
        accessToken = auth.accessToken;
        expiration = auth.expiration;
        _tokenServes = serves;
        lastExchangeAnswered = true;
    } else {
        accessToken.clear();
        expiration.reset();
    }
}

QCoro::Task<bool> ApiAccessDatas::connexion()
{
    // Those who wait for the request under way are told when it ends, in every case.
    auto ended = std::make_shared<QPromise<bool>>();
    ended->start();
    _underWay = ended->future();
    isConnecting = true;
    ++connexionAttempts;
    lastConnexionRefused = false;
    lastConnexionFailure = ApiFailure::none;
    lastConnexionStatus = 0;
    // What the token will serve, taken as the request starts (as the request takes the
    // credentials): the credentials or the numbers may change while it waits.
    const std::optional<QString> numbers =
        servedNumbers ? servedNumbers() : std::optional<QString>(QString());
    const TokenServes serves{clientId, clientSecret, numbers.value_or(QString())};
    if (!numbers) {
        // Not confirmed for the numbers in force: nothing is asked of URSSAF.
        lastConnexionFailure = ApiFailure::unconfirmed;
        accessToken.clear();
        expiration.reset();
    } else {
        try {
            const AuthResponseDatas auth = co_await Api::oauth(*this);
            // Credentials changed while the answer came (a test of new ones): the answer speaks
            // of credentials no longer held, and the request that the change started decides.
            if (clientId == serves.clientId && clientSecret == serves.clientSecret)
                keepAnswer(auth, serves);
        } catch (const std::exception &exception) {
            qWarning().noquote() << QStringLiteral("ApiAccessDatas.connexion() => ERROR: ") +
                                        QString::fromUtf8(exception.what());
        }
    }
    isConnecting = false;
    const bool connected = checkConnexion();
    if (onConnexionChange)
        onConnexionChange(connected);
    ended->addResult(connected);
    ended->finish();
    co_return connected;
}

QCoro::Task<bool> ApiAccessDatas::logout()
{
    accessToken.clear();
    expiration.reset();
    isConnecting = false;
    if (onConnexionChange)
        onConnexionChange(false);
    co_return checkConnexion();
}

void ApiAccessDatas::tokenRefused(const QString &token)
{
    if (token.isEmpty() || accessToken != token)
        return;
    accessToken.clear();
    expiration.reset();
    if (onConnexionChange)
        onConnexionChange(false);
}

void ApiAccessDatas::callEnded(const QString &token, bool answered)
{
    if (answered)
        ++answeredCalls;
    if (token.isEmpty() || accessToken != token || lastExchangeAnswered == answered)
        return;
    lastExchangeAnswered = answered;
    if (onConnexionChange)
        onConnexionChange(isConnected());
}

QString ApiAccessDatas::credentialKey(const QString &name) const
{
    return credentialKeyOf(name, credentialsFolder);
}

QString ApiAccessDatas::credentialKeyOf(const QString &name, const QString &folder)
{
    return folder.isEmpty() ? name : name + u'@' + folder;
}

QCoro::Task<void> ApiAccessDatas::loadCredentialsLogin()
{
    const std::shared_ptr<SecureStore> store = secureStore;
    if (!store) {
        qWarning("ApiAccessDatas.loadCredentialsLogin() => ERROR: no secure store.");
        co_return;
    }
    const QString idKey = credentialKey(clientIdKey);
    const QString secretKey = credentialKey(clientSecretKey);
    const SecureStore::ReadResult id = co_await store->read(idKey);
    const SecureStore::ReadResult secret = co_await store->read(secretKey);
    clientId = id.value;
    clientSecret = secret.value;
}

QCoro::Task<bool> ApiAccessDatas::saveCredentialsLogin()
{
    const std::shared_ptr<SecureStore> store = secureStore;
    const QString id = clientId;
    const QString secret = clientSecret;
    if (!store) {
        qWarning("ApiAccessDatas.saveCredentialsLogin() => ERROR: no secure store.");
        co_return false;
    }
    const QString idKey = credentialKey(clientIdKey);
    const QString secretKey = credentialKey(clientSecretKey);
    const bool idSaved = co_await store->write(idKey, id);
    const bool secretSaved = co_await store->write(secretKey, secret);
    if (!idSaved || !secretSaved) {
        qWarning("ApiAccessDatas.saveCredentialsLogin() => ERROR: the secure store refused.");
        co_return false;
    }
    co_return true;
}
