#include "common/core/storage/assetUtils.h"

#include <QFile>
#include <QResource>

#include <mutex>

// A static library's resources are registered only when asked for by name, which must happen
// outside any namespace.
static void registerReferenceResources()
{
    Q_INIT_RESOURCE(reference_data);
}

namespace {

void ensureResources()
{
    static std::once_flag once;
    std::call_once(once, registerReferenceResources);
}

} // namespace

std::optional<QByteArray> assetUtils::readBytes(const QString &path, QString *error)
{
    ensureResources();
    // Straight from the resource: no intermediate copy of a large asset (a resource stored
    // uncompressed is not copied at all).
    const QResource resource(path);
    if (resource.isValid() && resource.data() != nullptr) // a folder has no data
        return resource.uncompressedData();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = path + QStringLiteral(": ") + file.errorString();
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = path + QStringLiteral(": ") + file.errorString();
        return std::nullopt;
    }
    return bytes;
}
