#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

// An accounting file as it stood: its linking, its header's change counter, and when and how
// large the file and its write-ahead log were last written (the accounting program may write
// either; a time alone may not tell two writes of one instant apart). Another state means the
// file may hold other rows since.
struct LinkedFileState
{
    quint64 linkId = 0;
    QString path;
    QByteArray changeCounter;
    QDateTime modified;
    qint64 size = -1;
    QDateTime logModified;
    qint64 logSize = -1;

    bool operator==(const LinkedFileState &) const = default;

    // The linked file now (QuarvoCompta::dbPath and linkId). Interface thread.
    static LinkedFileState now();
    // The file at `path` now, of no linking. Any thread.
    static LinkedFileState of(const QString &path);

    // Everything but the linking, as one text: the same file unchanged gives the same text at
    // any later start.
    QString durableText() const;
};
