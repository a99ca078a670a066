#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <nlohmann/json.hpp>

#include <optional>

// Reading URSSAF's JSON answers: key order is kept, values are handed to the lenient readers
// as QVariant. Internal to the API client.
namespace ApiJson {

using Json = nlohmann::ordered_json;

// The decoded text, or nullopt with the reason in `error`: nested deeper than
// JsonDepth::limit, or the parser's message (which may quote a few characters of the text).
std::optional<Json> parse(const QString &text, QString *error);

// The value under `key` of an object as a QVariant (texts, numbers, booleans, lists and
// maps); an invalid QVariant when the key is absent, null, or the value is not an object.
QVariant value(const Json &object, const char *key);

// A value as readable text (how an "errors" value is kept): texts unquoted, a list
// as its items between square brackets, an object as "key: value" pairs between braces,
// both joined by ", ". Parts nested deeper than 64 levels are written "...".
QString render(const Json &value, int depth = 0);

// The date under `key` of an answer, in local time as the application stores every time: a
// text with a zone ("2026-12-15T22:19:12Z", "+01:00") is converted, one without is local
// already. `fallback` when the key is absent or unreadable (now when it holds no value).
QDateTime date(const Json &object, const char *key,
               const std::optional<QDateTime> &fallback = std::nullopt);

// URSSAF's date-time text, as the request bodies carry it: local time as
// yyyy-MM-ddTHH:mm:ss.zzz, no zone; "" when invalid.
QString dateText(const QDateTime &date);

} // namespace ApiJson
