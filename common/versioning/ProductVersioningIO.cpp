#include "common/versioning/ProductVersioningIO.h"

#include "common/core/storage/fileUtils.h"

#include <QDir>

namespace {

QString &temporaryFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString ProductVersioningIO::getTemporaryFilePath()
{
    const QString folder = temporaryFolder().isEmpty() ? QDir::tempPath() : temporaryFolder();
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

void ProductVersioningIO::setTemporaryFolder(const QString &folder)
{
    temporaryFolder() = folder;
}
