#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <functional>

// Measures how long the event loop of the interface thread stops answering: a timer ticks
// every few milliseconds, and the longest gap between two ticks is kept. A gap far above the
// tick is time the thread spent elsewhere (waiting on a lock, a long computation).
class StallProbe : public QObject
{
public:
    explicit StallProbe(int tickMs = 5)
    {
        _timer.setInterval(tickMs);
        _timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&_timer, &QTimer::timeout, this, [this] {
            // The gap that ends here led to the stop: it is not counted.
            if (_stopWhen && _stopWhen()) {
                stop();
                return;
            }
            if (_clock.isValid())
                _longest = std::max(_longest, _clock.restart());
            else
                _clock.start();
        });
    }

    // Stops at the first tick at which `done` holds, without counting the gap before it.
    void stopWhen(std::function<bool()> done) { _stopWhen = std::move(done); }

    void start()
    {
        _longest = 0;
        _clock.invalidate();
        _timer.start();
    }
    void stop() { _timer.stop(); }
    bool running() const { return _timer.isActive(); }
    // The longest gap between two ticks since start(), in milliseconds.
    qint64 longestGapMs() const { return _longest; }

private:
    QTimer _timer;
    QElapsedTimer _clock;
    qint64 _longest = 0;
    std::function<bool()> _stopWhen;
};
