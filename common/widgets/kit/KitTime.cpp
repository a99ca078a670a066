#include "common/widgets/kit/KitTime.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <vector>

namespace kit {

namespace {
bool g_immediate = false;
ManualClock *g_clock = nullptr;
std::vector<KitTimer *> g_manualTimers;

QElapsedTimer &steadyClock()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock;
}

void forget(KitTimer *timer)
{
    g_manualTimers.erase(std::remove(g_manualTimers.begin(), g_manualTimers.end(), timer),
                         g_manualTimers.end());
}
} // namespace

void setImmediateAnimations(bool immediate)
{
    g_immediate = immediate;
}

bool immediateAnimations()
{
    return g_immediate;
}

void runAnimation(QVariantAnimation &animation, QAbstractAnimation::Direction direction)
{
    animation.setDirection(direction);
    if (g_immediate) {
        animation.stop();
        animation.setCurrentTime(direction == QAbstractAnimation::Forward ? animation.duration()
                                                                          : 0);
        return;
    }
    if (animation.state() != QAbstractAnimation::Running)
        animation.start();
}

qint64 nowMs()
{
    return g_clock ? g_clock->now() : steadyClock().elapsed();
}

ManualClock::ManualClock()
{
    Q_ASSERT(!g_clock);
    g_clock = this;
}

ManualClock::~ManualClock()
{
    for (KitTimer *timer : g_manualTimers)
        timer->_manualActive = false;
    g_manualTimers.clear();
    g_clock = nullptr;
}

void ManualClock::advance(int ms)
{
    const qint64 target = _now + std::max(0, ms);
    for (;;) {
        KitTimer *next = nullptr;
        for (KitTimer *timer : g_manualTimers) {
            if (timer->_deadline <= target && (!next || timer->_deadline < next->_deadline))
                next = timer;
        }
        if (!next)
            break;
        _now = std::max(_now, next->_deadline);
        next->fireManual(); // may delete timers, so the list is searched again
    }
    _now = target;
}

KitTimer::KitTimer(QObject *parent)
    : QObject(parent)
{
}

KitTimer::~KitTimer()
{
    forget(this);
}

void KitTimer::start(int ms)
{
    _interval = ms;
    start();
}

void KitTimer::start()
{
    stop();
    if (g_clock) {
        _manualActive = true;
        _deadline = g_clock->now() + std::max(0, _interval);
        g_manualTimers.push_back(this);
        return;
    }
    if (!_timer) {
        _timer = new QTimer(this);
        connect(_timer, &QTimer::timeout, this, &KitTimer::timeout);
    }
    _timer->setSingleShot(_singleShot);
    _timer->start(_interval);
}

void KitTimer::stop()
{
    if (_manualActive) {
        _manualActive = false;
        forget(this);
    }
    if (_timer)
        _timer->stop();
}

bool KitTimer::isActive() const
{
    return _manualActive || (_timer && _timer->isActive());
}

void KitTimer::fireManual()
{
    if (_singleShot) {
        _manualActive = false;
        forget(this);
    } else {
        _deadline += std::max(1, _interval);
    }
    emit timeout();
}

} // namespace kit
