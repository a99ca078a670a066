#include "common/core/database/DataFolderLock.h"

#include "common/core/database/DatabaseFile.h"
#include "common/core/storage/PrivateFiles.h"

#include <QDebug>
#include <QDir>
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
    if (!file->tryLock(0)) {
        const QLockFile::LockError error = file->error();
        qWarning().noquote() << "ERROR: DataFolderLock.take =>" << appdatas << "lock error"
                             << int(error);
        return error == QLockFile::LockFailedError ? Outcome::heldElsewhere : Outcome::refused;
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
    return QStringLiteral("Le dossier de données de l'application ne peut pas être réservé à "
                          "cette fenêtre :\n%1\n\nVérifiez que vous avez le droit d'écrire dans "
                          "ce dossier, puis relancez l'application.")
        .arg(folder);
}
