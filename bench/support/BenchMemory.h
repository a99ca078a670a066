#pragma once

#include <QByteArray>
#include <QtGlobal>

// The process's memory as Linux tells it, for the benchmarks that report a peak.
namespace BenchMemory {

// A line of /proc/self/status in kilobytes ("VmHWM", "VmRSS"); -1 when it cannot be read.
qint64 statusKb(const QByteArray &name);
// The memory the process holds now, once the freed heap is given back; the high-water mark
// starts again from there. -1 when the kernel does not let it be reset.
qint64 resetPeakKb();

} // namespace BenchMemory
