/*
 * Times the gaps between event loop turns, in elapsed time and in thread processor time: each
 * timer turn closes one gap, keeps the larger figures and opens the next.
 */
#include "bench/support/BenchStallWatch.h"

#include <time.h>

#include <algorithm>

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

StallWatch::StallWatch()
{
    _timer.setInterval(0);
    QObject::connect(&_timer, &QTimer::timeout, [this] {
        _longest = std::max(_longest, _clock.restart());
        const double cpu = threadCpuMs();
        _longestBusy = std::max(_longestBusy, cpu - _cpuAtTurn);
        _cpuAtTurn = cpu;
    });
    // Both starting points are taken here, so the first turn measures from construction.
    _clock.start();
    _cpuAtTurn = threadCpuMs();
    _timer.start();
}
