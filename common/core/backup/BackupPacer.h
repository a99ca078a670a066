#pragma once

#include <QElapsedTimer>

#include <QCoroTask>

#include <chrono>

// Long row-by-row work on the UI thread gives control back to the event loop between short
// slices, so that the window keeps painting and answering while it runs, without a fixed pause
// per row: the work calls pace() between rows, which returns at once until the slice time has
// passed and then lets the event loop run once.
class BackupPacer
{
public:
    // The slice leaves room within a frame of 16 ms for the step that passes it (a slice of
    // rows, a piece of the file written), even when the system makes that step wait a long
    // while for fresh memory or for the disk (over 10 ms seen), at about a yield per 4 ms.
    explicit BackupPacer(std::chrono::milliseconds slice = std::chrono::milliseconds(4));

    // Whether the current slice has used its time.
    bool due() const;
    // Lets the event loop run once, then starts a new slice.
    QCoro::Task<> yield();
    // yield() when due(), else nothing.
    QCoro::Task<> pace();

    // How many times the work gave control back (for tests and benchmarks).
    int yields() const { return _yields; }

private:
    std::chrono::milliseconds _slice;
    QElapsedTimer _clock;
    int _yields = 0;
};
