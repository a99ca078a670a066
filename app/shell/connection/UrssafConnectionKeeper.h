#pragma once

#include "app/shell/connection/AutoConnectBackoff.h"

#include <QObject>

#include <QCoroTask>

class ApiAccessDatas;
namespace kit {
class KitTimer;
}

// Keeps the URSSAF connection in the background with two periodic ticks on the kit clock:
//
// - auto-connect (every 500 ms): when the accounting database is connected, credentials are
//   present, no valid token is held, no token request is under way, no earlier tick is still
//   at work, the back-off allows these credentials and the network is up, requests a token.
//   An expired token is never refreshed: once it has expired the next tick requests a new one.
//   After a request that gave no token (refused credentials, an error status, no answer, a
//   refused certificate) the tick waits, longer after each failure (AutoConnectBackoff); new
//   credentials try at once, a token held forgets the failures, and the user's own attempt
//   (the credentials dialog) starts the waits again from the first.
// - connectivity watchdog (every second): when the network goes down (the system reported it
//   up when either tick last looked) while a token is held, drops the token (logout) and asks
//   for a shell rebuild. A token obtained while the system reported no network all along (a
//   user's press asks whatever that report) is kept: the report was out of date.
//
// The network state the system reports is a hint for these ticks only: the user's own presses
// ask for their token whatever it says (ApiUtils::connectForUser).
//
// The ticks never overlap themselves: a tick that finds the previous one still at work does
// nothing. UI thread only; `access` must outlive the keeper.
class UrssafConnectionKeeper : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        int autoConnectIntervalMs = 500;
        int watchdogIntervalMs = 1000;
    };

    UrssafConnectionKeeper(ApiAccessDatas &access, Options options, QObject *parent = nullptr);
    ~UrssafConnectionKeeper() override;

    // Starts the auto-connect timer, then the watchdog. They run until the keeper is deleted
    // or stopped.
    void start();
    void stop();

    // One tick of each; the timers call them, tests may too.
    QCoro::Task<void> autoConnectTick();
    QCoro::Task<void> watchdogTick();

    const AutoConnectBackoff &backoff() const { return _backoff; }
    bool autoConnectPending() const { return _autoConnectPending; }

private:
    bool mayConnect() const;
    // Brings the back-off in step with the attempts made elsewhere.
    void followOtherAttempts();

    ApiAccessDatas &_access;
    Options _options;
    kit::KitTimer *_autoConnect = nullptr;
    kit::KitTimer *_watchdog = nullptr;
    AutoConnectBackoff _backoff;
    bool _autoConnectPending = false;
    bool _watchdogPending = false;
    // The system reported the network up when a tick last looked.
    bool _networkSeenUp = false;
    // The token requests of ApiAccess counted when this keeper last looked.
    quint64 _attemptsSeen = 0;
};
