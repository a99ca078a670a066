#include "common/core/storage/dirUtils.h"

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
    // mkpath also answers true for a folder that already exists; a file in the way fails.
    if (QDir().mkpath(path) && QFileInfo(path).isDir())
        return true;
    qWarning().noquote() << "ERROR: dirUtils.createDirectory => cannot create" << path;
    return false;
}
