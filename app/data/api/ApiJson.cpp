#include "app/data/api/ApiJson.h"

#include "common/core/json/JsonDepth.h"
#include "common/core/values/DataUtils.h"

#include <QVariantList>
#include <QVariantMap>

namespace {

// Nesting kept when converting or rendering; deeper parts of a hostile answer are dropped
// rather than exhausting the stack.
constexpr int maxDepth = 64;

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QVariant toVariant(const ApiJson::Json &json, int depth = 0)
{
    if (depth > maxDepth)
        return {};
    switch (json.type()) {
    case ApiJson::Json::value_t::string:
        return fromUtf8(json.get_ref<const std::string &>());
    case ApiJson::Json::value_t::boolean:
        return json.get<bool>();
    case ApiJson::Json::value_t::number_integer:
        return QVariant::fromValue(json.get<qint64>());
    case ApiJson::Json::value_t::number_unsigned:
        return QVariant::fromValue(json.get<quint64>());
    case ApiJson::Json::value_t::number_float:
        return json.get<double>();
    case ApiJson::Json::value_t::array: {
        QVariantList list;
        for (const auto &item : json)
            list.append(toVariant(item, depth + 1));
        return list;
    }
    case ApiJson::Json::value_t::object: {
        QVariantMap map;
        for (const auto &[key, item] : json.items())
            map.insert(fromUtf8(key), toVariant(item, depth + 1));
        return map;
    }
    default:
        return {};
    }
}

} // namespace

std::optional<ApiJson::Json> ApiJson::parse(const QString &text, QString *error)
{
    return JsonDepth::parse<Json>(text.toUtf8(), error);
}

QVariant ApiJson::value(const Json &object, const char *key)
{
    if (!object.is_object())
        return {};
    const auto found = object.find(key);
    return found == object.end() ? QVariant() : toVariant(*found);
}

QString ApiJson::render(const Json &value, int depth)
{
    if (depth > maxDepth)
        return QStringLiteral("...");
    switch (value.type()) {
    case Json::value_t::string:
        return fromUtf8(value.get_ref<const std::string &>());
    case Json::value_t::array: {
        QStringList items;
        for (const auto &item : value)
            items.append(render(item, depth + 1));
        return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case Json::value_t::object: {
        QStringList pairs;
        for (const auto &[key, item] : value.items())
            pairs.append(fromUtf8(key) + QStringLiteral(": ") + render(item, depth + 1));
        return QLatin1Char('{') + pairs.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    default:
        return fromUtf8(value.dump());
    }
}

QDateTime ApiJson::date(const Json &object, const char *key,
                        const std::optional<QDateTime> &fallback)
{
    const QDateTime read = DataUtils::checkDate(value(object, key), fallback);
    return read.isValid() && read.timeSpec() != Qt::LocalTime ? read.toLocalTime() : read;
}

QString ApiJson::dateText(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    return date.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}
