#include "common/core/json/JsonDepth.h"

#include <utility>
#include <vector>

namespace JsonDepth {

bool within(QByteArrayView utf8, int maxDepth)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char byte : utf8) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (byte == '\\')
                escaped = true;
            else if (byte == '"')
                inString = false;
            continue;
        }
        switch (byte) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > maxDepth)
                return false;
            break;
        case ']':
        case '}':
            // A closing bracket too many is the parser's to refuse.
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    }
    return true;
}

bool valueWithin(const nlohmann::ordered_json &value, int maxDepth)
{
    // Containers still to look into, with their level.
    std::vector<std::pair<const nlohmann::ordered_json *, int>> pending{{&value, 1}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (!node->is_structured())
            continue;
        if (depth > maxDepth)
            return false;
        for (const nlohmann::ordered_json &child : *node) {
            if (child.is_structured())
                pending.emplace_back(&child, depth + 1);
        }
    }
    return true;
}

} // namespace JsonDepth
