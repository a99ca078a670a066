#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

// The processor time the calling thread has used, in milliseconds.
double threadCpuMs();

// The longest wait of the event loop while it runs: a zero timer notes the gaps between its
// turns. On a loaded machine a gap also holds the time the process waited for a processor;
// longestBusyMs is the longest processor time of the interface thread between two turns.
class StallWatch
{
public:
    StallWatch();
    qint64 longestMs() const { return std::max(_longest, _clock.elapsed()); }
    double longestBusyMs() const { return std::max(_longestBusy, threadCpuMs() - _cpuAtTurn); }

private:
    QTimer _timer;
    QElapsedTimer _clock;
    qint64 _longest = 0;
    double _cpuAtTurn = 0;
    double _longestBusy = 0;
};
