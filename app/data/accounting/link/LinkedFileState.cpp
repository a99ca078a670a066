#include "app/data/accounting/link/LinkedFileState.h"

#include "app/data/accounting/link/QuarvoCompta.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QtEndian>

namespace {

// The change counter SQLite keeps in a database file's header (bytes 24 to 27), raised by
// every transaction that writes it outside write-ahead logging; empty when it cannot be read.
QByteArray linkedFileChangeCounter(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(24))
        return {};
    return file.read(4);
}

// What a write-ahead log holds, in a few bytes: its header (32 bytes: the page size, the
// checkpoint sequence and the salts, which change each time the log is restarted) and the
// header of the last frame written since (24 bytes: its page, the file's size at a commit, and
// a checksum of that frame and of every frame before it). A log is written from its start
// again once restarted, its size kept: frames left from an earlier run lie beyond, with older
// salts. Empty when there is no log.
QByteArray logFramesOf(const QString &logPath)
{
    constexpr qint64 headerSize = 32;
    constexpr qint64 frameHeaderSize = 24;
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const QByteArray header = log.read(headerSize);
    if (header.size() < headerSize)
        return header;
    const quint32 pageSize = qFromBigEndian<quint32>(header.constData() + 8);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return header;
    const qint64 frameSize = frameHeaderSize + pageSize;
    const QByteArray salts = header.mid(16, 8);
    const auto frameHeader = [&](qint64 frame) {
        return log.seek(headerSize + frame * frameSize) ? log.read(frameHeaderSize) : QByteArray();
    };
    const auto ofThisRun = [&](qint64 frame) {
        const QByteArray read = frameHeader(frame);
        return read.size() == frameHeaderSize && read.mid(8, 8) == salts;
    };
    // The frames of this run come first: the last of them is found by halving.
    qint64 first = 0;
    qint64 beyond = (log.size() - headerSize) / frameSize;
    while (first < beyond) {
        const qint64 middle = first + (beyond - first) / 2;
        if (ofThisRun(middle))
            first = middle + 1;
        else
            beyond = middle;
    }
    return first == 0 ? header : header + frameHeader(first - 1);
}

QString stampText(const std::optional<platform::FileStamp> &stamp)
{
    if (!stamp)
        return QStringLiteral("-");
    const platform::FileIdentity &identity = stamp->identity;
    return QStringList{QString::number(identity.volume), QString::number(identity.idHigh),
                       QString::number(identity.idLow), QString::number(stamp->size),
                       QString::number(stamp->modifiedNs)}
        .join(u':');
}

bool settledAt(const std::optional<platform::FileStamp> &stamp, qint64 readAtNs)
{
    return !stamp || readAtNs - stamp->modifiedNs >= LinkedFileState::settleNs;
}

} // namespace

bool LinkedFileState::operator==(const LinkedFileState &other) const
{
    return linkId == other.linkId && path == other.path && file == other.file &&
           changeCounter == other.changeCounter && log == other.log && logFrames == other.logFrames;
}

bool LinkedFileState::settled() const
{
    return settledAt(file, readAtNs) && settledAt(log, readAtNs);
}

LinkedFileState LinkedFileState::now()
{
    LinkedFileState state = of(QuarvoCompta::dbPath);
    state.linkId = QuarvoCompta::linkId;
    return state;
}

LinkedFileState LinkedFileState::of(const QString &path)
{
    // Taken first: a write while the files are read makes their times later than it.
    const qint64 readAtNs = QDateTime::currentMSecsSinceEpoch() * 1'000'000;
    const QString logPath = path + QStringLiteral("-wal");
    return {.path = path,
            .file = stampOf(path),
            .changeCounter = linkedFileChangeCounter(path),
            .log = stampOf(logPath),
            .logFrames = logFramesOf(logPath),
            .readAtNs = readAtNs};
}

std::optional<platform::FileStamp> LinkedFileState::stampOf(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    return platform::FileStampOf(path.toStdU16String().c_str());
}

QString LinkedFileState::durableText() const
{
    return QStringList{path, stampText(file), QString::fromLatin1(changeCounter.toHex()),
                       stampText(log), QString::fromLatin1(logFrames.toHex())}
        .join(u'|');
}
