#pragma once

#include <QByteArrayView>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// The nesting limit of the JSON that the program reads from files and answers (preferences,
// backups, language and reference lists, URSSAF answers). No real file comes near it. Text
// nested deeper is refused before it is parsed, so that no later walk of the decoded value
// (dump, conversions, all recursive) can exhaust the stack: a file nested 100 000 levels deep
// is a few hundred kilobytes.
namespace JsonDepth {

inline constexpr int limit = 64;

// Whether no array or object of the UTF-8 JSON text is nested more than `maxDepth` levels
// (the top-level array or object is level 1). One pass, no recursion; brackets inside strings
// do not count. The text need not be valid JSON: the parser judges that afterwards.
bool within(QByteArrayView utf8, int maxDepth = limit);
// The same for a decoded value, walked without recursion.
bool valueWithin(const nlohmann::ordered_json &value, int maxDepth = limit);

// The decoded text, or nothing with the reason in `error` (when given): nested deeper than
// `limit`, or not JSON (the parser's message, which may quote a few characters of the text).
template <class Json> std::optional<Json> parse(QByteArrayView utf8, QString *error = nullptr)
{
    if (!within(utf8)) {
        if (error)
            *error = QStringLiteral("JSON nested deeper than %1 levels").arg(limit);
        return std::nullopt;
    }
    try {
        return Json::parse(utf8.begin(), utf8.end());
    } catch (const typename Json::exception &exception) {
        if (error)
            *error = QString::fromUtf8(exception.what());
        return std::nullopt;
    }
}

} // namespace JsonDepth
