#include "app/screens/dashboard/DashboardRefresher.h"

#include <QPointer>
#include <QTimer>

#include <QCoroSignal>

DashboardRefresher::DashboardRefresher(Work work, QObject *parent)
    : QObject(parent)
    , _work(std::move(work))
{
}

void DashboardRefresher::request()
{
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
    // Whether one runs or not, the refresh that serves this request is the next to begin.
    const int target = _started + 1;
    request();
    while (self && self->_ended < target)
        co_await qCoro(self.data(), &DashboardRefresher::finished);
}

QCoro::Task<> DashboardRefresher::run()
{
    QPointer<DashboardRefresher> self(this);
    while (self && _pending) {
        _pending = false;
        ++_started;
        const bool succeeded = co_await _work();
        if (!self)
            co_return;
        ++_ended;
        emit finished(succeeded);
    }
    if (self)
        _running = false;
}
