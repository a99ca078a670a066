#include "app/shell/connection/UrssafConnectionKeeper.h"

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/shell/AppFlags.h"
#include "app/shell/Internet.h"
#include "common/widgets/kit/KitTime.h"

#include <QPointer>

UrssafConnectionKeeper::UrssafConnectionKeeper(ApiAccessDatas &access, Options options,
                                               QObject *parent)
    : QObject(parent)
    , _access(access)
    , _options(options)
{
    _autoConnect = new kit::KitTimer(this);
    _autoConnect->setInterval(_options.autoConnectIntervalMs);
    connect(_autoConnect, &kit::KitTimer::timeout, this, [this] { autoConnectTick(); });
    _watchdog = new kit::KitTimer(this);
    _watchdog->setInterval(_options.watchdogIntervalMs);
    connect(_watchdog, &kit::KitTimer::timeout, this, [this] { watchdogTick(); });
}

UrssafConnectionKeeper::~UrssafConnectionKeeper() = default;

void UrssafConnectionKeeper::start()
{
    _autoConnect->start();
    _watchdog->start();
}

void UrssafConnectionKeeper::stop()
{
    _autoConnect->stop();
    _watchdog->stop();
}

bool UrssafConnectionKeeper::mayConnect() const
{
    return QuarvoCompta::connected && _access.checkLogin() && !_access.checkConnexion() &&
           !_access.isConnecting && !_autoConnectPending &&
           _backoff.allows(kit::nowMs(),
                           AutoConnectBackoff::fingerprint(_access.clientId, _access.clientSecret));
}

void UrssafConnectionKeeper::followOtherAttempts()
{
    // A token held, whoever asked for it, forgets the failures.
    if (_access.checkConnexion())
        _backoff.reset();
    if (_access.isConnecting || _autoConnectPending || _access.connexionAttempts == _attemptsSeen)
        return;
    // The user's own attempt (the credentials dialog): the waits start again from the first,
    // counted from it, so that a long wait earned during an outage does not outlast it.
    _attemptsSeen = _access.connexionAttempts;
    _backoff.reset();
    if (!_access.checkConnexion())
        _backoff.failed(kit::nowMs(),
                        AutoConnectBackoff::fingerprint(_access.clientId, _access.clientSecret));
}

QCoro::Task<void> UrssafConnectionKeeper::autoConnectTick()
{
    followOtherAttempts();
    if (!mayConnect())
        co_return;
    // Set before the network test, so that a tick arriving meanwhile starts nothing.
    _autoConnectPending = true;
    QPointer<UrssafConnectionKeeper> self(this);
    const QByteArray credentials =
        AutoConnectBackoff::fingerprint(_access.clientId, _access.clientSecret);
    const bool online = co_await Internet::checkDatasConnectionAsync();
    if (!self)
        co_return;
    _networkSeenUp = online;
    // A user's send or registration may have asked for a token during the network test.
    if (online && !_access.isConnecting && !_access.checkConnexion()) {
        ApiAccessDatas &access = _access;
        co_await access.connexion();
        if (!self)
            co_return;
        _attemptsSeen = access.connexionAttempts;
        // Any request that gave no token waits, not only refused credentials: an outage or a
        // refused certificate would otherwise cost URSSAF a request every tick.
        if (access.checkConnexion())
            _backoff.reset();
        else
            _backoff.failed(kit::nowMs(), credentials);
    }
    _autoConnectPending = false;
}

QCoro::Task<void> UrssafConnectionKeeper::watchdogTick()
{
    if (_watchdogPending)
        co_return;
    _watchdogPending = true;
    QPointer<UrssafConnectionKeeper> self(this);
    const bool online = co_await Internet::checkDatasConnectionAsync();
    if (!self)
        co_return;
    // Only a network that goes away drops the token: a token asked while the system already
    // reported none (a user's press, which does not trust that report) proves the network is
    // there, and is kept.
    const bool lost = !online && _networkSeenUp;
    _networkSeenUp = online;
    if (lost && _access.check()) {
        ApiAccessDatas &access = _access;
        co_await access.logout();
        AppFlags::shellRebuildRequested = true;
        if (!self)
            co_return;
    }
    _watchdogPending = false;
}
