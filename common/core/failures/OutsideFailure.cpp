#include "common/core/failures/OutsideFailure.h"

#include "common/core/database/DataFolderError.h"
#include "common/core/failures/FailureWording.h"
#include "common/core/sql/SqlError.h"
#include "common/core/storage/ReplacingSaveFile.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <cerrno>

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
    if (const auto *held = dynamic_cast<const WritesHeldError *>(&error))
        return held->reason();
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

FailureKind kindOfRefusedReplace(const QString &target, std::error_code error)
{
    const QFileInfo place(target);
    if (place.isDir() && !place.isSymLink())
        return FailureKind::folderInPlace;
#ifdef Q_OS_WIN
    // The system's codes (winerror.h), as the rename reports them.
    constexpr int accessDenied = 5;
    constexpr int sharingViolation = 32;
    constexpr int lockViolation = 33;
    constexpr int handleDiskFull = 39;
    constexpr int diskFull = 112;
    constexpr int userMappedFile = 1224;
    switch (error.value()) {
    case sharingViolation:
    case lockViolation:
    case userMappedFile:
        return FailureKind::locked;
    case diskFull:
    case handleDiskFull:
        return FailureKind::diskFull;
    case accessDenied:
        // A file the user may write, that still cannot be replaced, is one another program
        // holds open.
        return place.exists() && place.isWritable() ? FailureKind::locked
                                                    : FailureKind::writeRefused;
    default:
        return FailureKind::unexpected;
    }
#else
    const std::error_condition condition = error.default_error_condition();
    if (condition == std::errc::is_a_directory || condition == std::errc::directory_not_empty)
        return FailureKind::folderInPlace;
    if (condition == std::errc::permission_denied ||
        condition == std::errc::operation_not_permitted ||
        condition == std::errc::read_only_file_system)
        return FailureKind::writeRefused;
    if (condition == std::errc::device_or_resource_busy || condition == std::errc::text_file_busy)
        return FailureKind::locked;
    if (condition == std::errc::no_space_on_device || error.value() == EDQUOT)
        return FailureKind::diskFull;
    return FailureKind::unexpected;
#endif
}

QString forFailedWrite(const ReplacingSaveFile &file, const QString &where)
{
    const QString target = file.targetPath();
    if (file.failedStep() == ReplacingSaveFile::Step::replace) {
        qWarning().noquote() << QStringLiteral("ERROR: %1 =>").arg(where) << target
                             << "not replaced:" << file.errorString();
        return QStringLiteral("le fichier n'a pas pu prendre la place de %1\u00A0: %2")
            .arg(QDir::toNativeSeparators(target),
                 text(kindOfRefusedReplace(target, file.replaceError())));
    }
    const QFileDevice::FileError failure = file.error();
    qWarning().noquote() << QStringLiteral("ERROR: %1 =>").arg(where) << target
                         << (failure == QFileDevice::NoError ? QStringLiteral("short write")
                                                             : file.errorString());
    // Judged by the fresh file beside the path: the one that could not be made or written.
    return text(kindOfFailedWrite(file.freshPath(), failure));
}

} // namespace OutsideFailure
