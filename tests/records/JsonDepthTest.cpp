// The nesting limit of the JSON read from files and answers: counted in one pass without
// recursion, so that text nested 100 000 levels deep is refused before any recursive walk.

#include "common/core/json/JsonDepth.h"
#include "common/core/sql/RowMap.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// `levels` arrays (or objects under the key "k") around `inner`.
std::string nested(int levels, bool objects = false, const std::string &inner = "1")
{
    std::string text;
    text.reserve(std::size_t(levels) * 6 + inner.size());
    for (int i = 0; i < levels; ++i)
        text += objects ? "{\"k\":" : "[";
    text += inner;
    text.append(std::size_t(levels), objects ? '}' : ']');
    return text;
}

// A decoded value nested `levels` deep, built without the parser.
nlohmann::ordered_json nestedValue(int levels)
{
    nlohmann::ordered_json value = 1;
    for (int i = 0; i < levels; ++i) {
        nlohmann::ordered_json wrap = nlohmann::ordered_json::array();
        wrap.push_back(std::move(value));
        value = std::move(wrap);
    }
    return value;
}

QByteArray bytes(const std::string &text)
{
    return QByteArray::fromStdString(text);
}

TEST(JsonDepthTest, countsTheNestingOfArraysAndObjectsOutsideTexts)
{
    const int limit = JsonDepth::limit;
    const struct
    {
        const char *what;
        std::string text;
        bool within;
    } cases[] = {
        {"empty text", "", true},
        {"a scalar", "42", true},
        {"arrays at the limit", nested(limit), true},
        {"arrays past the limit", nested(limit + 1), false},
        {"objects at the limit", nested(limit, true), true},
        {"objects past the limit", nested(limit + 1, true), false},
        {"mixed past the limit", "{\"a\":" + nested(limit) + "}", false},
        {"siblings do not add up", "[" + nested(limit - 1) + "," + nested(limit - 1) + "]", true},
        {"brackets in a text", "[\"" + std::string(200, '[') + "\"]", true},
        {"an escaped quote keeps the text open", "[\"\\\"" + std::string(200, '{') + "\"]", true},
        {"an escaped backslash closes it", "[\"\\\\\"," + nested(limit) + "]", false},
        {"closers too many", "]]]]" + nested(limit), true},
        {"100 000 arrays", nested(100000), false},
        {"100 000 objects", nested(100000, true), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(JsonDepth::within(bytes(c.text)), c.within);
    }
}

TEST(JsonDepthTest, parseRefusesDeepTextAndGivesTheParserReasonOtherwise)
{
    QString error;
    EXPECT_FALSE(JsonDepth::parse<nlohmann::ordered_json>(bytes(nested(100000, true)), &error));
    EXPECT_EQ(error, QStringLiteral("JSON nested deeper than 64 levels"));

    // A backup whose row holds a value nested without end.
    const std::string backup = "{\"customer\": [{\"IdKey\": " + nested(100000) + "}]}";
    EXPECT_FALSE(JsonDepth::parse<nlohmann::ordered_json>(bytes(backup), &error));

    EXPECT_FALSE(JsonDepth::parse<nlohmann::json>(bytes("{\"a\": "), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("parse error"))) << error.toStdString();

    const auto value = JsonDepth::parse<nlohmann::ordered_json>(bytes(nested(64, true)), &error);
    ASSERT_TRUE(value);
    EXPECT_TRUE(value->is_object());
}

TEST(JsonDepthTest, decodedValuesAreMeasuredWithoutRecursion)
{
    EXPECT_TRUE(JsonDepth::valueWithin(nlohmann::ordered_json(3)));
    EXPECT_TRUE(JsonDepth::valueWithin(nestedValue(64)));
    EXPECT_FALSE(JsonDepth::valueWithin(nestedValue(65)));
    EXPECT_FALSE(JsonDepth::valueWithin(nestedValue(100000)));
}

// A row member is kept as its JSON text, written by the recursive dump(): a member nested past
// the limit refuses the row instead.
TEST(JsonDepthTest, aRowMemberNestedTooDeepRefusesTheRow)
{
    nlohmann::ordered_json row = {{"IdKey", "k"}, {"Tags", nestedValue(3)}};
    EXPECT_EQ(RowMap::fromJson(row).value(u"Tags"), QStringLiteral("[[[1]]]"));

    row["Tags"] = nestedValue(100000);
    EXPECT_THROW(RowMap::fromJson(row), std::invalid_argument);
}

} // namespace
