/*
 * Keeps one process-wide count of work in progress. A held Guard adds one and gives it back once,
 * on release() or destruction; the fall to zero emits `becameIdle`, which wakes waitUntilIdle().
 */
#include "app/data/api/InFlightWork.h"

#include <QCoroSignal>

#include <utility>

InFlightWork &InFlightWork::instance()
{
    static InFlightWork registry;
    return registry;
}

InFlightWork::Guard InFlightWork::hold()
{
    return Guard();
}

int InFlightWork::count()
{
    return instance()._count;
}

void InFlightWork::add(int delta)
{
    _count += delta;
    if (_count == 0 && delta < 0)
        emit becameIdle();
}

QCoro::Task<bool> InFlightWork::waitUntilIdle(std::chrono::milliseconds timeout)
{
    if (idle())
        co_return true;
    co_await qCoro(&instance(), &InFlightWork::becameIdle, timeout);
    // Asked again, because the wait also ends on the timeout.
    co_return idle();
}

InFlightWork::Guard::Guard()
    : _held(true)
{
    instance().add(1);
}

InFlightWork::Guard::~Guard()
{
    release();
}

// The count moves with the flag: the source holds nothing afterwards, so its destructor subtracts
// nothing.
InFlightWork::Guard::Guard(Guard &&other) noexcept
    : _held(std::exchange(other._held, false))
{
}

InFlightWork::Guard &InFlightWork::Guard::operator=(Guard &&other) noexcept
{
    if (this != &other) {
        release();
        _held = std::exchange(other._held, false);
    }
    return *this;
}

void InFlightWork::Guard::release()
{
    if (std::exchange(_held, false))
        instance().add(-1);
}
