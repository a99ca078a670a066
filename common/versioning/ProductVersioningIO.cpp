#include "common/versioning/ProductVersioningIO.h"

#include "common/core/storage/fileUtils.h"
#include "common/core/storage/pathUtils.h"

#include <QDir>

namespace {

QString &folderOverride()
{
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

void ProductVersioningIO::setFolder(const QString &folder)
{
    folderOverride() = folder;
}
