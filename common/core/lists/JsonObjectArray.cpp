#include "common/core/lists/JsonObjectArray.h"

#include <nlohmann/json.hpp>

namespace {

void setError(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
}

QString fromStd(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

bool JsonObjectArray::forEachObject(const QByteArray &utf8, const ObjectHandler &onObject,
                                    QString *error)
{
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(utf8.cbegin(), utf8.cend());
    } catch (const nlohmann::json::exception &e) {
        setError(error, QStringLiteral("not JSON: ") + QString::fromUtf8(e.what()));
        return false;
    }
    if (!document.is_array()) {
        setError(error, QStringLiteral("the top level is not an array"));
        return false;
    }
    qsizetype index = 0;
    for (const nlohmann::json &element : document) {
        if (!element.is_object()) {
            setError(error, QStringLiteral("element %1 is not an object").arg(index));
            return false;
        }
        onObject(element);
        ++index;
    }
    return true;
}

QString JsonObjectArray::text(const nlohmann::json &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return {};
    return fromStd(found->get_ref<const std::string &>());
}

QVariant JsonObjectArray::value(const nlohmann::json &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end())
        return {};
    switch (found->type()) {
    case nlohmann::json::value_t::string:
        return fromStd(found->get_ref<const std::string &>());
    case nlohmann::json::value_t::number_integer:
        return QVariant::fromValue(found->get<qint64>());
    case nlohmann::json::value_t::number_unsigned:
        return QVariant::fromValue(found->get<quint64>());
    case nlohmann::json::value_t::number_float:
        return found->get<double>();
    case nlohmann::json::value_t::boolean:
        return found->get<bool>();
    default:
        return {};
    }
}
