#include "common/core/storage/dirUtils.h"

#include "common/core/storage/PrivateFiles.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

bool dirUtils::directoryExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo(path).isDir();
}

bool dirUtils::createDirectory(const QString &path)
{
    if (path.isEmpty()) {
        qWarning().noquote() << "ERROR: dirUtils.createDirectory => empty path";
        return false;
    }
    // Folders made here hold the application's data: kept to the user who runs it. An
    // existing folder is fine; a file in the way fails.
    if (PrivateFiles::makeFolder(path) && QFileInfo(path).isDir())
        return true;
    qWarning().noquote() << "ERROR: dirUtils.createDirectory => cannot create" << path;
    return false;
}
