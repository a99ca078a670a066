#include "common/core/database/OwnDatabaseNotice.h"

#include "common/core/database/DatabaseFile.h"
#include "common/core/storage/pathUtils.h"

#include <QDir>

namespace OwnDatabaseNotice {

QString filePath()
{
    return QDir::toNativeSeparators(
        QDir(pathUtils::dbSqlitePath()).filePath(DatabaseFile::fileName()));
}

QString shortText(FailureKind failure)
{
    if (failure == FailureKind::damaged)
        return QStringLiteral("Fichier de l'application endommagé");
    return QStringLiteral("Données de l'application illisibles");
}

QString backupsLine()
{
    const QString folder = pathUtils::backupPath();
    if (QDir(folder)
            .entryList({QStringLiteral("*.json")}, QDir::Files | QDir::Readable, QDir::NoSort)
            .isEmpty())
        return QStringLiteral("Aucune sauvegarde de vos données ne se trouve dans le dossier des "
                              "sauvegardes de l'application.");
    return QStringLiteral("Les sauvegardes de vos données se trouvent dans le dossier\u00A0:\n") +
           QDir::toNativeSeparators(folder);
}

QString text(FailureKind failure)
{
    const QString untouched =
        QStringLiteral("\n\nL'application ne l'a pas modifié. ") + backupsLine();
    if (failure == FailureKind::damaged)
        return QStringLiteral("Le fichier de la base de données de l'application est "
                              "endommagé\u00A0:\n") +
               filePath() + untouched;
    return QStringLiteral("Les données de l'application n'ont pas pu être lues (") +
           OutsideFailure::text(failure) + QStringLiteral(")\u00A0:\n") + filePath() + untouched;
}

} // namespace OwnDatabaseNotice
