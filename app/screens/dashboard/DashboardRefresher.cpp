/*
 * Drives the refreshes through one loop: request() marks a run as pending and starts run() when
 * idle, and run() repeats the work until nothing is pending. The started and ended counters tell
 * requestAndWait() which end to wait for.
 */
#include "app/screens/dashboard/DashboardRefresher.h"

#include <QPointer>
#include <QTimer>

#include <QCoroSignal>

DashboardRefresher::DashboardRefresher(Work work, QObject *parent, Joining joining)
    : QObject(parent)
    , _work(std::move(work))
    , _joining(joining)
{
}

void DashboardRefresher::request()
{
    if (_running && _joinable && !_pending) {
        ++_joined;
        _joinedThisRun = true;
        return;
    }
    if (_running) {
        _pending = true;
        return;
    }
    _running = true;
    _pending = true;
    QTimer::singleShot(0, this, [this] { run(); });
}

QCoro::Task<> DashboardRefresher::requestAndWait()
{
    QPointer<DashboardRefresher> self(this);
    // The running refresh when the request joins it, else the next to begin.
    const bool joins = _running && _joinable && !_pending;
    // With 3 started and the third still running, a call that joins waits for 3 ended, any other
    // for 4.
    const int target = joins ? _started : _started + 1;
    request();
    while (self && self->_ended < target)
        co_await qCoro(self.data(), &DashboardRefresher::finished);
}

QCoro::Task<> DashboardRefresher::run()
{
    QPointer<DashboardRefresher> self(this);
    while (self && _pending) {
        // Cleared before the work, so that a request made during it sends the loop round again.
        _pending = false;
        ++_started;
        _joinable = _joining == Joining::untilRead;
        _joinedThisRun = false;
        const bool succeeded = co_await _work();
        if (!self)
            co_return;
        ++_ended;
        // A refresh that ended before reading served none of the requests that joined it.
        if (_joinable && _joinedThisRun)
            _pending = true;
        // Joining closes before finished is emitted: a request made by a slot then sets _pending
        // instead of joining a run that is over.
        _joinable = false;
        emit finished(succeeded);
    }
    if (self)
        _running = false;
}
