/*
 * Reads the process's memory figures from Linux's /proc/self files and restarts the peak, trimming
 * the heap first.
 */
#include "bench/support/BenchMemory.h"

#include <QFile>
#include <QList>

#include <malloc.h>

qint64 BenchMemory::statusKb(const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The colon makes the whole field name match; a line "VmRSS:   1234 kB" then gives 1234.
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

qint64 BenchMemory::resetPeakKb()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return -1;
    clear.close();
    return statusKb("VmRSS");
}
