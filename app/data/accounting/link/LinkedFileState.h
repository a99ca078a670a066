#pragma once

#include "host/platform/Platform.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

// An accounting file as it stood: its linking, which file was at its path (its identity, size
// and last write, FileStamp), its header's change counter, and its write-ahead log (its stamp,
// its header and the last frame written since it was last restarted). The accounting program
// may write either file, and a time alone may not tell two writes apart (FAT keeps times to two
// seconds, other file systems to a clock tick): another state means the file may hold other
// rows since; the same state means it does not only when it was `settled()` when read.
struct LinkedFileState
{
    // A file system may keep a file's time to two seconds (FAT): a write within two seconds of
    // the one before may leave the time as it was. Replaceable, for tests (a coarser clock).
    static inline qint64 settleNs = 2'000'000'000;

    quint64 linkId = 0;
    QString path;
    std::optional<platform::FileStamp> file;
    QByteArray changeCounter;
    std::optional<platform::FileStamp> log;
    QByteArray logFrames;
    // When it was read, in nanoseconds since 1970 (not part of the state).
    qint64 readAtNs = 0;

    // The same linking and the same files as they stood (whenever each was read).
    bool operator==(const LinkedFileState &other) const;

    // Read at least settleNs after the last write of the file and of its log (none in the
    // future): a later write gives them another time. A state read sooner cannot tell a later
    // write of the same instant, nor of the same size, from none.
    bool settled() const;

    // The linked file now (QuarvoCompta::dbPath and linkId). Interface thread.
    static LinkedFileState now();
    // The file at `path` now, of no linking. Any thread.
    static LinkedFileState of(const QString &path);
    // Only which file is at `path` (identity, size, last write): one call to the system, for a
    // look before each act. Any thread.
    static std::optional<platform::FileStamp> stampOf(const QString &path);

    // Everything but the linking and the time of reading, as one text: the same file unchanged
    // gives the same text at any later start.
    QString durableText() const;
};
