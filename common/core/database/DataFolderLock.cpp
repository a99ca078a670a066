#include "common/core/database/DataFolderLock.h"

#include "common/core/database/DatabaseFile.h"
#include "common/core/storage/PrivateFiles.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <memory>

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

// Gives the owner the right to write a file that lacks it; false when it had it or keeps lacking
// it. The mode bits are read, not the rights of the process (an administrator has them all).
bool madeWritable(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.permissions().testFlag(QFile::WriteOwner))
        return false;
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

bool writableFolder(const QString &folder)
{
    return QFileInfo(folder).permissions().testFlag(QFile::WriteOwner);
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

    auto file = std::make_unique<QLockFile>(fileIn(appdatas));
    // Only a lock whose process is gone is stale, never an old one: the first copy may have
    // been open for days.
    file->setStaleLockTime(0);
    bool locked = file->tryLock(0);
    // A lock file left read-only cannot be removed by QLockFile, even when its process is gone:
    // writable again, it is judged as any other.
    if (!locked && file->error() == QLockFile::LockFailedError && madeWritable(fileIn(appdatas)))
        locked = file->tryLock(0);
    if (!locked) {
        const QLockFile::LockError error = file->error();
        qWarning().noquote() << "ERROR: DataFolderLock.take =>" << appdatas << "lock error"
                             << int(error);
        if (error != QLockFile::LockFailedError)
            return Outcome::refused;
        // Taking a stale lock over removes its file: a folder that refuses writing keeps it.
        return writableFolder(appdatas) ? Outcome::heldElsewhere : Outcome::stuck;
    }
    // It names this process and host only, but lies among the user's files.
    PrivateFiles::keepFileToOwner(fileIn(appdatas));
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
    if (outcome == Outcome::heldElsewhere)
        return QStringLiteral("L'application est déjà ouverte sur ce dossier de données :\n%1\n\n"
                              "Utilisez la fenêtre déjà ouverte, ou fermez-la avant de relancer "
                              "l'application.")
            .arg(folder);
    if (outcome == Outcome::stuck)
        return QStringLiteral("Le dossier de données de l'application ne peut pas être réservé à "
                              "cette fenêtre : il contient le fichier de verrou\n%1\nque "
                              "l'application ne peut ni supprimer ni reprendre, car le dossier "
                              "n'autorise pas l'écriture.\n\nSi l'application n'est pas déjà "
                              "ouverte, supprimez ce fichier (ou autorisez l'écriture dans le "
                              "dossier), puis relancez l'application.")
            .arg(QDir::toNativeSeparators(fileIn(appdatas)));
    return QStringLiteral("Le dossier de données de l'application ne peut pas être réservé à "
                          "cette fenêtre :\n%1\n\nVérifiez que vous avez le droit d'écrire dans "
                          "ce dossier, puis relancez l'application.")
        .arg(folder);
}
