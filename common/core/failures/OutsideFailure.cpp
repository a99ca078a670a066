#include "common/core/failures/OutsideFailure.h"

#include "common/core/database/DataFolderError.h"
#include "common/core/failures/FailureWording.h"
#include "common/core/sql/SqlError.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

namespace OutsideFailure {

FailureKind kindOfSqlite(int code)
{
    switch (code) {
    case SQLITE_IOERR_SHORT_READ:
    case SQLITE_IOERR_READ:
        return FailureKind::damaged;
    case SQLITE_IOERR_LOCK:
    case SQLITE_IOERR_RDLOCK:
        return FailureKind::locked;
    default:
        break;
    }
    switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
        return FailureKind::damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return FailureKind::locked;
    case SQLITE_CANTOPEN:
    case SQLITE_NOTFOUND:
    case SQLITE_PERM:
        return FailureKind::missing;
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
        return FailureKind::diskFullOrRefused;
    case SQLITE_TOOBIG:
        return FailureKind::tooLarge;
    case SQLITE_INTERRUPT:
        return FailureKind::tooLong;
    default:
        return FailureKind::unexpected;
    }
}

FailureKind kindOfFile(QFileDevice::FileError error, bool writing)
{
    switch (error) {
    case QFileDevice::NoError:
        // A write that stopped short sets no error.
        return writing ? FailureKind::diskFullOrRefused : FailureKind::unexpected;
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
        return writing ? FailureKind::diskFullOrRefused : FailureKind::missing;
    case QFileDevice::ReadError:
        return FailureKind::damaged;
    case QFileDevice::WriteError:
    case QFileDevice::ResizeError:
    case QFileDevice::RenameError:
    case QFileDevice::CopyError:
    case QFileDevice::RemoveError:
        return FailureKind::diskFullOrRefused;
    default:
        return writing ? FailureKind::diskFullOrRefused : FailureKind::unexpected;
    }
}

FailureKind kindOf(const std::exception &error)
{
    if (const auto *sql = dynamic_cast<const SqlError *>(&error))
        return kindOfSqlite(sql->code());
    return FailureKind::unexpected;
}

QString text(FailureKind kind)
{
    return FailureWording::inSentence(kind);
}

QString forUser(const std::exception &error, const QString &where)
{
    qWarning().noquote() << QStringLiteral("**ERROR (%1) => ").arg(where) +
                                QString::fromUtf8(error.what());
    if (const auto *folder = dynamic_cast<const DataFolderError *>(&error))
        return folder->message();
    return text(kindOf(error));
}

// Whether a new file can be made in `folder` (made and removed at once).
static bool outsideFailureCanCreateIn(const QString &folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-probe-XXXXXX")));
    return probe.open();
}

FailureKind kindOfFailedWrite(const QString &path, QFileDevice::FileError error)
{
    // Below this, a folder where nothing can be made is taken as full rather than closed.
    constexpr qint64 fullDiskBytes = 64 * 1024;
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir())
        return FailureKind::folderMissing;
    if (target.isDir() || (target.exists() && !target.isWritable()))
        return FailureKind::writeRefused;
    if (!outsideFailureCanCreateIn(folder.absoluteFilePath())) {
        const QStorageInfo storage(folder.absoluteFilePath());
        return storage.isValid() && storage.bytesAvailable() < fullDiskBytes
                   ? FailureKind::diskFull
                   : FailureKind::writeRefused;
    }
    switch (error) {
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
    case QFileDevice::RenameError:
    case QFileDevice::RemoveError:
    case QFileDevice::CopyError:
        return FailureKind::writeRefused;
    default:
        // The file could be made but its bytes did not all go.
        return FailureKind::diskFull;
    }
}

QString forFailedWrite(const QFileDevice &file, const QString &where)
{
    const QFileDevice::FileError failure = file.error();
    qWarning().noquote() << QStringLiteral("ERROR: %1 =>").arg(where) << file.fileName()
                         << (failure == QFileDevice::NoError ? QStringLiteral("short write")
                                                             : file.errorString());
    return text(kindOfFailedWrite(file.fileName(), failure));
}

} // namespace OutsideFailure
