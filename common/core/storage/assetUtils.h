#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Packaged assets: files compiled into common_package as Qt resources, read by path
// (":/assets/json/address_city.json"). The resources of the static library are registered on
// first use, so callers need no set-up of their own. A path outside the resources is read as a
// plain file.
class assetUtils
{
public:
    // The whole content of the asset; nullopt when there is no such asset or it cannot be
    // read, with the reason in `error` when given.
    static std::optional<QByteArray> readBytes(const QString &path, QString *error = nullptr);
};
