#include "common/core/lists/ReferenceFile.h"

#include "common/core/storage/assetUtils.h"
#include "common/core/storage/fileUtils.h"

#include <QDebug>

namespace {

bool fail(const char *operation, const QString &path, const QString &reason, QString *error)
{
    qWarning().noquote() << "ERROR:" << operation << "=>" << path << reason;
    if (error)
        *error = reason;
    return false;
}

bool decode(const QByteArray &utf8, const QString &path, const char *operation,
            const JsonObjectArray::ObjectHandler &onObject, QString *error,
            const JsonObjectArray::CountHandler &onCount)
{
    QString reason;
    if (JsonObjectArray::forEachObject(utf8, onObject, &reason, onCount))
        return true;
    return fail(operation, path, reason, error);
}

} // namespace

bool ReferenceFile::loadAsset(const QString &path, const char *operation,
                              const JsonObjectArray::ObjectHandler &onObject, QString *error,
                              const JsonObjectArray::CountHandler &onCount)
{
    QString reason;
    const std::optional<QByteArray> bytes = assetUtils::readBytes(path, &reason);
    if (!bytes)
        return fail(operation, path, reason, error);
    if (bytes->isEmpty())
        return true;
    return decode(*bytes, path, operation, onObject, error, onCount);
}

bool ReferenceFile::loadPlainFile(const QString &path, const char *operation,
                                  const JsonObjectArray::ObjectHandler &onObject, QString *error,
                                  const JsonObjectArray::CountHandler &onCount)
{
    if (!fileUtils::fileExists(path))
        return true;
    const std::optional<QString> text = fileUtils::readText(path);
    if (!text)
        return fail(operation, path, QStringLiteral("the file cannot be read as UTF-8 text"),
                    error);
    return decode(text->toUtf8(), path, operation, onObject, error, onCount);
}
