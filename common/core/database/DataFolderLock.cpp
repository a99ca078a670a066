#include "common/core/database/DataFolderLock.h"

#include "common/core/database/DatabaseFile.h"
#include "common/core/failures/OutsideFailure.h"
#include "common/core/storage/PrivateFiles.h"
#include "common/core/storage/UnheldFiles.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryFile>

#include <memory>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

struct HeldDataFolderLock
{
    QString folder;
    std::unique_ptr<QLockFile> file;
};

HeldDataFolderLock &heldDataFolderLock()
{
    static HeldDataFolderLock held;
    return held;
}

QString sameFolderKey(const QString &folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

// Removes what stands at the lock's place when it is not a plain file (a link, also one to
// nothing): no copy of the application ever makes one, and the lock is never followed
// through it. The entry itself goes, never what it points to.
void removeWhatIsNoLock(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat entry; // filled by lstat
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &entry) != 0 || S_ISREG(entry.st_mode) || S_ISDIR(entry.st_mode))
        return;
    qWarning().noquote() << "DataFolderLock.take => not a lock file, removed:" << path;
    ::unlink(name.constData());
#else
    const QFileInfo entry(path);
    if (!entry.isSymLink() && !entry.isJunction())
        return;
    qWarning().noquote() << "DataFolderLock.take => not a lock file, removed:" << path;
    QFile::remove(path);
#endif
}

// The lock file names a process of another computer (the data folder on a network share):
// whether that process runs cannot be told from here.
bool namesAnotherComputer(const QLockFile &file)
{
    qint64 pid = 0;
    QString hostname;
    QString application;
    return file.getLockInfo(&pid, &hostname, &application) && !hostname.isEmpty() &&
           hostname != QSysInfo::machineHostName();
}

// The system refused to remove or write a file there: the folder's rights, a read-only disk.
bool writingRefused(std::error_code error)
{
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted ||
           error == std::errc::read_only_file_system;
}

// A folder stands at the lock's place: nothing of the application makes one, and it is never
// removed (it may hold the user's files).
bool folderAt(const QString &path)
{
    const QFileInfo entry(path);
    return entry.isDir() && !entry.isSymLink();
}

// Keeps the lock file to its user, without following a link.
void keepLockToOwner(const QString &path)
{
#ifdef Q_OS_UNIX
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fchmod(descriptor, S_IRUSR | S_IWUSR);
    ::close(descriptor);
#else
    PrivateFiles::keepFileToOwner(path);
#endif
}

// Why the lock file could not be made or written in `appdatas`, found by writing as much
// beside it: a disk without room, a folder that refuses writing, or something else.
FailureKind whyLockNotWritten(const QString &appdatas)
{
    QTemporaryFile probe(QDir(appdatas).filePath(QStringLiteral(".lock-probe-XXXXXX")));
    if (!probe.open())
        return OutsideFailure::kindOfFailedWrite(DataFolderLock::fileIn(appdatas), probe.error());
    const QByteArray lockSized(256, '\n');
    if (probe.write(lockSized) != lockSized.size() || !probe.flush())
        return FailureKind::diskFull;
    return FailureKind::unexpected;
}

} // namespace

QString DataFolderLock::fileIn(const QString &appdatas)
{
    return QDir(appdatas).filePath(QString::fromLatin1(DatabaseFile::applicationAlias) +
                                   QStringLiteral(".lock"));
}

DataFolderLock::Outcome DataFolderLock::take(const QString &appdatas)
{
    HeldDataFolderLock &held = heldDataFolderLock();
    if (held.file && sameFolderKey(held.folder) == sameFolderKey(appdatas))
        return Outcome::taken;
    release();

    const QString path = fileIn(appdatas);
    removeWhatIsNoLock(path);
    if (folderAt(path)) {
        qWarning().noquote() << "ERROR: DataFolderLock.take => a folder stands at" << path;
        return Outcome::folderInPlace;
    }
    auto file = std::make_unique<QLockFile>(path);
    // Only a lock whose process is gone is stale, never an old one: the first copy may have
    // been open for days.
    file->setStaleLockTime(0);
    bool locked = file->tryLock(0);
    // QLockFile takes over only a lock it can read and that names a process of this computer
    // that is gone; the others are judged by whether a running process holds the file. Only
    // such a process, or a lock of another computer, means another copy: a lock nobody holds
    // that cannot be removed is told as that.
    bool heldByAnother = true;
    std::error_code notRemoved;
    if (!locked && file->error() == QLockFile::LockFailedError && !namesAnotherComputer(*file)) {
        const UnheldFiles::Removal removal = UnheldFiles::removeUnlessHeld(path);
        if (removal.outcome == UnheldFiles::Removal::Outcome::removed)
            locked = file->tryLock(0);
        heldByAnother = removal.outcome != UnheldFiles::Removal::Outcome::failed;
        notRemoved = removal.error;
    }
    if (!locked) {
        const QLockFile::LockError error = file->error();
        qWarning().noquote() << "ERROR: DataFolderLock.take =>" << path << "lock error"
                             << int(error) << QString::fromStdString(notRemoved.message());
        if (error == QLockFile::PermissionError)
            return Outcome::refused;
        if (error != QLockFile::LockFailedError) {
            switch (whyLockNotWritten(appdatas)) {
            case FailureKind::diskFull:
                return Outcome::diskFull;
            case FailureKind::writeRefused:
                return Outcome::refused;
            default:
                return Outcome::failed;
            }
        }
        if (heldByAnother)
            return Outcome::heldElsewhere;
        // Taking a lock left by a copy that ended removes its file: a folder that refuses
        // writing keeps it.
        return writingRefused(notRemoved) ? Outcome::stuck : Outcome::failed;
    }
    // It names this process and host only, but lies among the user's files.
    keepLockToOwner(path);
    held.folder = appdatas;
    held.file = std::move(file);
    return Outcome::taken;
}

void DataFolderLock::release()
{
    HeldDataFolderLock &held = heldDataFolderLock();
    held.file.reset();
    held.folder.clear();
}

QString DataFolderLock::heldFolder()
{
    return heldDataFolderLock().folder;
}

QString DataFolderLock::message(Outcome outcome, const QString &appdatas)
{
    const QString folder = QDir::toNativeSeparators(appdatas);
    const QString lockFile = QDir::toNativeSeparators(fileIn(appdatas));
    const QString notReserved = QStringLiteral(
        "Le dossier de données de l'application ne peut pas être réservé à cette fenêtre\u00A0: ");
    switch (outcome) {
    case Outcome::taken:
        return {};
    case Outcome::heldElsewhere:
        return QStringLiteral(
                   "L'application est déjà ouverte sur ce dossier de données\u00A0:\n%1\n\n"
                   "Utilisez la fenêtre déjà ouverte, ou fermez-la avant de relancer "
                   "l'application.")
            .arg(folder);
    case Outcome::stuck:
        return notReserved +
               QStringLiteral("il contient le fichier de verrou\n%1\nque l'application ne peut ni "
                              "supprimer ni reprendre, car le dossier n'autorise pas "
                              "l'écriture.\n\nSi l'application n'est pas déjà ouverte, supprimez "
                              "ce fichier (ou autorisez l'écriture dans le dossier), puis relancez "
                              "l'application.")
                   .arg(lockFile);
    case Outcome::folderInPlace:
        return notReserved +
               QStringLiteral("un dossier porte le nom de son fichier de verrou\n%1\net "
                              "l'application ne le supprime pas.\n\nDéplacez ce dossier (ou "
                              "supprimez-le s'il ne vous sert pas), puis relancez l'application.")
                   .arg(lockFile);
    case Outcome::diskFull:
        return notReserved +
               QStringLiteral("le fichier de verrou\n%1\nn'a pas pu être écrit, car le disque est "
                              "plein.\n\nLibérez de la place sur ce disque, puis relancez "
                              "l'application.")
                   .arg(lockFile);
    case Outcome::refused:
        return notReserved +
               QStringLiteral("le fichier de verrou\n%1\nne peut pas y être écrit, car l'écriture "
                              "n'y est pas autorisée.\n\nVérifiez que vous avez le droit d'écrire "
                              "dans ce dossier, puis relancez l'application.")
                   .arg(lockFile);
    case Outcome::failed:
        break;
    }
    return notReserved + QStringLiteral("le fichier de verrou\n%1\nn'a pas pu être écrit (erreur "
                                        "inattendue).\n\nRelancez l'application.")
                             .arg(lockFile);
}
