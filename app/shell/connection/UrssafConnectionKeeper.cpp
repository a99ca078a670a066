#include "app/shell/connection/UrssafConnectionKeeper.h"

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/api/ApiAccessDatas.h"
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
    // Credentials not confirmed for the provider's numbers in force wait for the user's answer.
    if (!QuarvoCompta::connected || !_access.checkLogin() || !_access.mayCall() ||
        _access.isConnecting || _autoConnectPending)
        return false;
    if (_askNow)
        return true;
    const QByteArray credentials =
        AutoConnectBackoff::fingerprint(_access.clientId, _access.clientSecret);
    // A token held is asked again only when URSSAF left the last exchange unanswered: the new
    // token, or its failure, tells whether the connection stands. At a pace of its own: a
    // token that comes while the calls still go unanswered (one endpoint down) waits longer
    // each time.
    if (_access.checkConnexion())
        return !_access.lastExchangeAnswered && _checks.allows(kit::nowMs(), credentials);
    return _backoff.allows(kit::nowMs(), credentials);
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

void UrssafConnectionKeeper::followNetworkReport(bool online)
{
    const bool changed = _networkSeen && *_networkSeen != online;
    _networkSeen = online;
    if (!changed)
        return;
    // The report never stops an attempt; it only brings one forward: the network back while
    // not connected, or gone while connected (only URSSAF can tell whether it still answers).
    if (online != _access.isConnected())
        _askNow = true;
}

QCoro::Task<void> UrssafConnectionKeeper::autoConnectTick()
{
    followOtherAttempts();
    // A call answered since the last check: the connection works, the checks start again
    // from the first wait.
    if (_access.answeredCalls != _answeredCallsSeen) {
        _answeredCallsSeen = _access.answeredCalls;
        _checks.reset();
    }
    if (!mayConnect())
        co_return;
    _autoConnectPending = true;
    _askNow = false;
    const bool checking = _access.checkConnexion();
    QPointer<UrssafConnectionKeeper> self(this);
    const QByteArray credentials =
        AutoConnectBackoff::fingerprint(_access.clientId, _access.clientSecret);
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
    if (checking)
        _checks.failed(kit::nowMs(), credentials);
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
    followNetworkReport(online);
    _watchdogPending = false;
}
