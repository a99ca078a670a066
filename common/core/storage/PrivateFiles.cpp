#include "common/core/storage/PrivateFiles.h"

#include "common/core/storage/ReplacingSaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace PrivateFiles {

bool makeFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(absolute).isDir())
        return true;
    // The missing folders, from the deepest up to the first that exists.
    QStringList missing;
    for (QString folder = absolute; !QFileInfo(folder).exists();) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            break;
        folder = parent;
    }
    for (const QString &folder : missing) {
#ifdef Q_OS_UNIX
        // Made with its permissions at once: never readable by others, even for a moment.
        if (!QDir().mkdir(folder, folderPermissions) && !QFileInfo(folder).isDir())
            return false;
#else
        if (!QDir().mkdir(folder) && !QFileInfo(folder).isDir())
            return false;
#endif
    }
    return QFileInfo(absolute).isDir();
}

bool keepFolderToOwner(const QString &path)
{
#ifdef Q_OS_UNIX
    return QFile::setPermissions(path, folderPermissions);
#else
    return QFileInfo(path).isDir();
#endif
}

bool keepFileToOwner(const QString &path)
{
#ifdef Q_OS_UNIX
    return QFile::setPermissions(path, filePermissions);
#else
    return QFileInfo(path).isFile();
#endif
}

bool keepToOwner(QFileDevice &file)
{
#ifdef Q_OS_UNIX
    return file.setPermissions(filePermissions);
#else
    Q_UNUSED(file);
    return true;
#endif
}

bool keepToOwner(ReplacingSaveFile &file)
{
    return file.keepToOwner();
}

} // namespace PrivateFiles
