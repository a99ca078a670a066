/*
 * Decides where the version file lies, reads it, and clears its place before a write. Reading and
 * clearing both ask getTemporaryFilePath(), so a folder given to setFolder() moves them together.
 */
#include "common/versioning/ProductVersioningIO.h"

#include "common/core/storage/fileUtils.h"
#include "common/core/storage/pathUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString &folderOverride()
{
    // Returned by reference, so setFolder() writes the very string the path is built from.
    static QString folder;
    return folder;
}

} // namespace

QString ProductVersioningIO::getTemporaryFilePath()
{
    const QString folder = folderOverride().isEmpty() ? pathUtils::updatePath() : folderOverride();
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QStringLiteral("productversioning.json"));
}

QString ProductVersioningIO::load()
{
    const QString path = getTemporaryFilePath();
    if (!fileUtils::fileExists(path))
        return {};
    return fileUtils::readText(path).value_or(QString());
}

namespace {

// A link of any kind: a symbolic link (also one whose target is missing), or on Windows a
// junction or a shortcut.
bool isVersionFileLink(const QFileInfo &entry)
{
    return entry.isSymLink() || entry.isJunction();
}

} // namespace

bool ProductVersioningIO::clearPlace(QString *reason)
{
    const QString path = getTemporaryFilePath();
    if (path.isEmpty()) {
        *reason = QStringLiteral("the update folder is not known");
        return false;
    }
    // The inner QFileInfo yields the folder's path; the outer one examines that folder itself.
    if (isVersionFileLink(QFileInfo(QFileInfo(path).absolutePath()))) {
        *reason = QStringLiteral("the update folder is a link");
        return false;
    }
    QFileInfo entry(path);
    // isDir() is also true for a link to a folder, so links are excluded here and left to the
    // removal below.
    if (entry.isDir() && !isVersionFileLink(entry)) {
        *reason = QStringLiteral("a folder stands at the version file's place");
        return false;
    }
    // QFile::remove takes the link itself, never its target.
    if (isVersionFileLink(entry) || entry.exists())
        QFile::remove(path);
    // A fresh QFileInfo, because the first may have cached what it saw before the removal. The
    // link test is needed beside exists(), which is false for a link whose target is missing.
    entry = QFileInfo(path);
    if (isVersionFileLink(entry) || entry.exists()) {
        *reason = QStringLiteral("the previous version file cannot be removed");
        return false;
    }
    return true;
}

void ProductVersioningIO::setFolder(const QString &folder)
{
    folderOverride() = folder;
}
