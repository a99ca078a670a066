// The unity rule's check on small sources: what two sources of one batch may not both declare.

#include "UnityRule.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct RuleCase
{
    const char *what;
    const char *first;
    const char *second;
    bool sameTarget;
    // Each break as "file:line"; a.cpp is `first`, b.cpp `second`.
    std::vector<std::string> breaks;
};

std::vector<std::string> breaksOf(const RuleCase &rule)
{
    const auto scanned = [](const char *source) {
        return std::make_shared<const unitycheck::FileScopeNames>(
            unitycheck::scanFileScope(source));
    };
    std::vector<unitycheck::ScannedSource> first{{"a.cpp", scanned(rule.first)}};
    std::vector<unitycheck::ScannedSource> second{{"b.cpp", scanned(rule.second)}};
    std::vector<unitycheck::Violation> found;
    if (rule.sameTarget) {
        first.push_back(second.front());
        found = unitycheck::checkTarget("t", first);
    } else {
        found = unitycheck::checkTarget("t1", first);
        const auto more = unitycheck::checkTarget("t2", second);
        found.insert(found.end(), more.begin(), more.end());
    }
    std::vector<std::string> places;
    for (const auto &violation : found) {
        places.push_back(violation.path + ":" + std::to_string(violation.line));
    }
    return places;
}

const RuleCase ruleCases[] = {
    {"anonymous namespaces of one target",
     "namespace {\nint limit() { return 1; }\n}",
     "namespace {\n\nconst int limit = 2;\n}",
     true,
     {"a.cpp:2", "b.cpp:3"}},
    {"the same name in two targets",
     "namespace {\nint limit() { return 1; }\n}",
     "namespace {\nint limit() { return 2; }\n}",
     false,
     {}},
    {"names inside functions",
     "void f()\n{\n    int limit = 1;\n}",
     "void g()\n{\n    static const int limit = 2;\n}",
     true,
     {}},
    {"static functions and file-scope constants",
     "static QString label(int kind)\n{\n}",
     "constexpr int label = 3;",
     true,
     {"a.cpp:1", "b.cpp:1"}},
    {"a non-const variable is not file-local", "int counter = 0;", "int counter();", true, {}},
    {"a file-local name and another file's function",
     "namespace {\nvoid run() {}\n}",
     "void run()\n{\n}",
     true,
     {"a.cpp:2"}},
    {"different named namespaces",
     "namespace a {\nnamespace {\nint x;\n}\n}",
     "namespace b {\nstatic int x;\n}",
     true,
     {}},
    {"the same named namespace",
     "namespace a {\nnamespace {\nint x;\n}\n}",
     "namespace a {\nstatic int x;\n}",
     true,
     {"a.cpp:3", "b.cpp:2"}},
    {"the same alias twice", "using Sql = QString;", "using Sql = QString;", true, {}},
    {"two aliases of different types",
     "using Sql = QString;",
     "using Sql = QByteArray;",
     true,
     {"a.cpp:1", "b.cpp:1"}},
    {"types and enumerators",
     "namespace {\nstruct Row\n{\n};\nenum Side { left, right };\n}",
     "namespace {\nclass Row;\nenum class Pick { left };\nint right;\n}",
     true,
     {"a.cpp:2", "a.cpp:5", "b.cpp:2", "b.cpp:4"}},
    {"using namespace in a function", "void f()\n{\n    using namespace parts;\n}", "", true, {}},
    {"using namespace at file scope",
     "#include <x>\nusing namespace parts;",
     "namespace a {\nusing namespace parts;\n}",
     true,
     {"a.cpp:2", "b.cpp:2"}},
    {"braces and names in comments and strings",
     "// namespace {\nconst char *t = R\"x({ \"}\" )x\";\n/* } */ const char c = '}';\n"
     "namespace {\nint shown;\n}",
     "static int shown;",
     true,
     {"a.cpp:5", "b.cpp:1"}},
    {"members, class bodies and constructor initializers",
     "struct Foo\n{\n    static int size;\n};\nFoo::Foo()\u00A0: a{1}, b(2) {}\nstatic int after;",
     "int Foo::size = 0;\nstatic int after;",
     true,
     {"a.cpp:6", "b.cpp:2"}},
    {"a macro left defined and used by another source",
     "#define LIMIT 3\n#define GONE 1\n#undef GONE",
     "int f() { return LIMIT + GONE; }",
     true,
     {"a.cpp:1"}},
    {"tests of the same name in anonymous namespaces",
     "namespace {\nTEST(Suite, works) {}\n}",
     "namespace {\nTEST(Suite, works) {}\nTEST(Suite, other) {}\n}",
     true,
     {"a.cpp:2", "b.cpp:2"}},
};

class UnityRule : public testing::TestWithParam<RuleCase>
{
};

TEST_P(UnityRule, findsExactlyTheClashes)
{
    EXPECT_EQ(breaksOf(GetParam()), GetParam().breaks) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Cases, UnityRule, testing::ValuesIn(ruleCases));

// A header's name meets a file-local one only in a batch: when another source includes it.
TEST(UnityRuleHeaders, aFileLocalNameClashesWithAHeaderOnlyAnotherSourceIncludes)
{
    const auto scanned = [](const char *source) {
        return std::make_shared<const unitycheck::FileScopeNames>(
            unitycheck::scanFileScope(source));
    };
    const auto header = scanned("#pragma once\nint storeRequest(int request);");
    unitycheck::ScannedSource includer{"a.cpp", scanned("#include \"h.h\""), {{"h.h", header}}};
    unitycheck::ScannedSource local{"b.cpp", scanned("namespace {\nint storeRequest(int);\n}"), {}};
    const auto found = unitycheck::checkTarget("t", {includer, local});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].path + ":" + std::to_string(found[0].line), "b.cpp:2");
    EXPECT_NE(found[0].message.find("h.h:2, included by a.cpp"), std::string::npos);

    local.headers.emplace("h.h", header); // it sees the header anyway: its own overload set
    EXPECT_TRUE(unitycheck::checkTarget("t", {includer, local}).empty());
}

// A namespace opened in a function lets its names meet the global file-local ones of the batch.
TEST(UnityRuleHeaders, aNamespaceOpenedInAFunctionMeetsGlobalFileLocalNames)
{
    const auto scanned = [](const char *source) {
        return std::make_shared<const unitycheck::FileScopeNames>(
            unitycheck::scanFileScope(source));
    };
    const auto header = scanned("namespace parts {\nconstexpr int barColor = 1;\n}");
    const unitycheck::ScannedSource opener{
        "a.cpp", scanned("void f()\n{\n    using namespace parts;\n}"), {{"h.h", header}}};
    const unitycheck::ScannedSource local{"b.cpp", scanned("static const int barColor = 2;"), {}};
    const auto found = unitycheck::checkTarget("t", {opener, local});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].path + ":" + std::to_string(found[0].line), "b.cpp:1");

    const unitycheck::ScannedSource inNamespace{
        "b.cpp", scanned("namespace b {\nstatic const int barColor = 2;\n}"), {}};
    EXPECT_TRUE(unitycheck::checkTarget("t", {opener, inNamespace}).empty());
}

} // namespace
