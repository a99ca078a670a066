#include "common/core/records/sqlRestoreKey.h"

QString sqlRestoreKey::unusable(const nlohmann::ordered_json &element)
{
    const auto key = element.find("IdKey");
    if (key == element.end() || !key->is_string())
        return QStringLiteral("its IdKey is not a text");
    const QString text = QString::fromStdString(key->get<std::string>()).trimmed();
    if (text.isEmpty() || text == u"null")
        return QStringLiteral("it has no IdKey");
    return {};
}
