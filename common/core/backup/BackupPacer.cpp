#include "common/core/backup/BackupPacer.h"

#include <QCoroTimer>

BackupPacer::BackupPacer(std::chrono::milliseconds slice)
    : _slice(slice)
{
    _clock.start();
}

bool BackupPacer::due() const
{
    return _clock.elapsed() >= _slice.count();
}

QCoro::Task<> BackupPacer::yield()
{
    ++_yields;
    // A zero timer fires once the events already waiting (input, paint) have been handled.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    _clock.restart();
}

QCoro::Task<> BackupPacer::pace()
{
    if (due())
        co_await yield();
}
