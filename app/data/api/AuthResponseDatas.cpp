#include "app/data/api/AuthResponseDatas.h"

namespace {

std::string expirationText(const std::optional<QDateTime> &expiration)
{
    if (!expiration)
        return "null";
    return expiration->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toStdString();
}

std::string masked(const QString &token)
{
    return token.isEmpty() ? std::string() : std::string("***");
}

} // namespace

nlohmann::ordered_json AuthResponseDatas::toMap() const
{
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    map["accessToken"] = accessToken.toStdString();
    map["expiration"] = expirationText(expiration);
    map["isExpired"] = isExpired;
    map["refreshToken"] = refreshToken.toStdString();
    return map;
}

QString AuthResponseDatas::toJsonString() const
{
    return QString::fromStdString(toMap().dump());
}

QString AuthResponseDatas::toString() const
{
    nlohmann::ordered_json map = toMap();
    map["accessToken"] = masked(accessToken);
    map["refreshToken"] = masked(refreshToken);
    return QString::fromStdString(map.dump());
}
