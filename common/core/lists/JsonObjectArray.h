#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <nlohmann/json_fwd.hpp>

#include <functional>

// Readers of data files whose top level is a JSON array of objects (the reference lists).
class JsonObjectArray
{
public:
    using ObjectHandler = std::function<void(const nlohmann::json &object)>;

    // Decodes the UTF-8 JSON text and hands every element, in array order, to `onObject`.
    // Answers false, with the reason in `error` when given, when the text is not JSON (nothing
    // is handed over), the top level is not an array, or an element is not an object (the
    // elements before it have been handed over).
    [[nodiscard]] static bool forEachObject(const QByteArray &utf8, const ObjectHandler &onObject,
                                            QString *error = nullptr);

    // The text under `key` of an object; the empty text when the key is missing or its value
    // is not a text (the reading of DataUtils::checkString).
    static QString text(const nlohmann::json &object, const char *key);
    // The value under `key` as it stands: a text, an integer, a real or a boolean; none for a
    // missing key, null, an array or an object.
    static QVariant value(const nlohmann::json &object, const char *key);
};
