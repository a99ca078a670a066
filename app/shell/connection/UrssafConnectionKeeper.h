#pragma once

#include "app/shell/connection/AutoConnectBackoff.h"

#include <QObject>

#include <QCoroTask>

#include <optional>

class ApiAccessDatas;
namespace kit {
class KitTimer;
}

// Keeps the URSSAF connection in the background with two periodic ticks on the kit clock:
//
// - auto-connect (every 500 ms): when the accounting database is connected, credentials are
//   present and confirmed for the provider's numbers in force, no valid token is held (a token
//   obtained for other numbers or credentials is none), no token request is under way, no earlier
//   tick is still at work and the back-off allows these credentials, requests a token, whatever
//   network state the system reports (a report may be out of date for as long as the process runs).
//   A token held is asked again when URSSAF left the last exchange unanswered, at a back-off
//   of its own that starts again from the first wait once a call is answered.
//   An expired token is never refreshed: once it has expired the next tick requests a new one.
//   After a request that gave no token (refused credentials, an error status, no answer, a
//   refused certificate) the tick waits, longer after each failure (AutoConnectBackoff); new
//   credentials try at once, a token held forgets the failures, and the user's own attempt
//   (the credentials dialog) starts the waits again from the first.
// - connectivity watchdog (every second): reads the network state the system reports. Its
//   changes only make the keeper try sooner: the network reported back while not connected
//   lets the next auto-connect tick ask at once, whatever the back-off; the network reported
//   gone while connected makes it ask URSSAF at once (a new token), whose answer tells
//   whether the connection still stands: none came, and the token is dropped.
//
// So the status bar (ApiAccessDatas::isConnected: a token held and the last exchange answered)
// tells the outcome of the last exchange with URSSAF, never the system's guess.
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
    // What the system reports of the network now; a change from what it reported before makes
    // the next auto-connect tick ask URSSAF at once.
    void followNetworkReport(bool online);

    ApiAccessDatas &_access;
    Options _options;
    kit::KitTimer *_autoConnect = nullptr;
    kit::KitTimer *_watchdog = nullptr;
    AutoConnectBackoff _backoff;
    // The waits between checks of a token held after an unanswered call; they start again from
    // the first once a call is answered.
    AutoConnectBackoff _checks;
    quint64 _answeredCallsSeen = 0;
    bool _autoConnectPending = false;
    bool _watchdogPending = false;
    // What the system reported of the network when a tick last looked; none before the first.
    std::optional<bool> _networkSeen;
    // The next auto-connect tick asks URSSAF at once: the network was reported back while no
    // token was held, or gone while one was.
    bool _askNow = false;
    // The token requests of ApiAccess counted when this keeper last looked.
    quint64 _attemptsSeen = 0;
};
