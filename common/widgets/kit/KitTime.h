#pragma once

#include <QAbstractAnimation>
#include <QObject>

#include <memory>

class QTimer;
class QVariantAnimation;

// Time in the kit: a switch that makes animations immediate, a manual clock that tests install
// to drive every kit timer by hand, and the timer class that follows it.
namespace kit {

// When on, `runAnimation` jumps to the animation's end value at once (tests, screenshots).
void setImmediateAnimations(bool immediate);
bool immediateAnimations();

// Runs `animation` in `direction` from its current value, or jumps to the end of that
// direction when animations are immediate.
void runAnimation(QVariantAnimation &animation,
                  QAbstractAnimation::Direction direction = QAbstractAnimation::Forward);

// Milliseconds on the kit clock: the manual clock's time while one is installed, else a
// steady clock started with the process.
qint64 nowMs();

// While an instance lives, every KitTimer started runs on it: time only moves by `advance`.
// One instance at a time; not owned by anything else.
class ManualClock
{
public:
    ManualClock();
    ~ManualClock();
    ManualClock(const ManualClock &) = delete;
    ManualClock &operator=(const ManualClock &) = delete;

    qint64 now() const { return _now; }
    // Moves the time on, firing every due timer in deadline order.
    void advance(int ms);

private:
    qint64 _now = 0;
};

// A single-shot or periodic timer on the kit clock (a QTimer when no manual clock is installed).
class KitTimer : public QObject
{
    Q_OBJECT
public:
    explicit KitTimer(QObject *parent = nullptr);
    ~KitTimer() override;

    void setInterval(int ms) { _interval = ms; }
    int interval() const { return _interval; }
    void setSingleShot(bool singleShot) { _singleShot = singleShot; }
    bool isSingleShot() const { return _singleShot; }
    void start();
    void start(int ms);
    void stop();
    bool isActive() const;

signals:
    void timeout();

private:
    friend class ManualClock;
    void fireManual();

    int _interval = 0;
    bool _singleShot = false;
    bool _manualActive = false;
    qint64 _deadline = 0;
    QTimer *_timer = nullptr;
};

} // namespace kit
