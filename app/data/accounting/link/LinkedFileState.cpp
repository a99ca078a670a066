#include "app/data/accounting/link/LinkedFileState.h"

#include "app/data/accounting/link/QuarvoCompta.h"

#include <QFile>
#include <QFileInfo>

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

QString linkedFileTimeText(const QDateTime &time)
{
    return time.isValid() ? QString::number(time.toMSecsSinceEpoch()) : QStringLiteral("-");
}

} // namespace

LinkedFileState LinkedFileState::now()
{
    LinkedFileState state = of(QuarvoCompta::dbPath);
    state.linkId = QuarvoCompta::linkId;
    return state;
}

LinkedFileState LinkedFileState::of(const QString &path)
{
    const QFileInfo file(path);
    const QFileInfo log(path + QStringLiteral("-wal"));
    return {.path = path,
            .changeCounter = linkedFileChangeCounter(path),
            .modified = file.lastModified(),
            .size = file.exists() ? file.size() : -1,
            .logModified = log.lastModified(),
            .logSize = log.exists() ? log.size() : -1};
}

QString LinkedFileState::durableText() const
{
    return QStringList{path,
                       QString::fromLatin1(changeCounter.toHex()),
                       linkedFileTimeText(modified),
                       QString::number(size),
                       linkedFileTimeText(logModified),
                       QString::number(logSize)}
        .join(u'|');
}
