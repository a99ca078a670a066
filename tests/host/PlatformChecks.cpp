#include "tests/host/PlatformChecks.h"

#include "host/platform/Platform.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

std::string printable(const std::string &text)
{
    std::string out;
    for (const unsigned char c : text) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(c));
        out += c >= 0x20 && c < 0x7F ? std::string(1, char(c)) : std::string(escaped);
    }
    return '"' + out + '"';
}

std::string printable(const std::u16string &text)
{
    std::string out;
    for (const char16_t c : text) {
        char escaped[10];
        std::snprintf(escaped, sizeof escaped, "\\u%04X", unsigned(c));
        out += c >= 0x20 && c < 0x7F ? std::string(1, char(c)) : std::string(escaped);
    }
    return "u\"" + out + '"';
}

namespace {

using ::printable;

std::string printable(const std::vector<std::string> &list)
{
    std::string out = "[";
    for (const std::string &item : list)
        out += (out.size() > 1 ? ", " : "") + printable(item);
    return out + "]";
}

std::string printable(bool value)
{
    return value ? "true" : "false";
}

std::string printable(std::int64_t value)
{
    return std::to_string(value);
}

std::string printable(const platform::WindowRect &r)
{
    // Streamed: GCC 12 warns falsely about a chain of std::string additions at -O3.
    std::ostringstream out;
    out << '(' << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ')';
    return out.str();
}

std::string printable(std::optional<platform::TitleBarTheme> theme)
{
    using namespace platform;
    if (!theme)
        return "unchanged";
    return *theme == TitleBarTheme::Dark ? "dark" : "light";
}

std::string printable(platform::ConsoleAction action)
{
    using namespace platform;
    switch (action) {
    case ConsoleAction::UseParentConsole:
        return "parent console";
    case ConsoleAction::OpenOwnConsole:
        return "own console";
    case ConsoleAction::NoConsole:
        return "no console";
    }
    return "?";
}

template <typename T>
void expectEqual(CheckReport &report, const std::string &what, const T &actual, const T &expected)
{
    if (!(actual == expected))
        report.fail(what + ": got " + printable(actual) + ", expected " + printable(expected));
}

void checkUtf16ToUtf8(CheckReport &report)
{
    using namespace platform;
    struct Case
    {
        const char *name;
        const char16_t *text;
        std::string utf8;
    };
    const Case cases[] = {
        {"null", nullptr, ""},
        {"empty", u"", ""},
        {"ascii", u"quarvo_desk", "quarvo_desk"},
        {"e acute", u"\u00E9", "\xC3\xA9"},
        {"euro sign", u"\u20AC 5", "\xE2\x82\xAC 5"},
        {"surrogate pair", u"a\U0001F600b",
         "a\xF0\x9F\x98\x80"
         "b"},
        {"lone high surrogate",
         u"a\xD800"
         "b",
         ""},
        {"lone low surrogate", u"\xDC00", ""},
        {"high surrogate at the end", u"abc\xDBFF", ""},
    };
    for (const Case &c : cases)
        expectEqual(report, std::string("Utf16ToUtf8 of ") + c.name, Utf16ToUtf8(c.text), c.utf8);
}

void checkCommandLineSplitting(CheckReport &report)
{
    using namespace platform;
    struct Case
    {
        const char16_t *line;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {u"quarvo_desk.exe a \"b c\"", {"a", "b c"}},
        {u"quarvo_desk.exe", {}},
        {u"", {}},
        {u"\"C:\\Program Files\\Quarvo\\quarvo_desk.exe\" --x", {"--x"}},
        {u"\"C:\\p q\\x.exe\"a b", {"a", "b"}},
        {u" x a", {"x", "a"}},
        {u"x  \t a\t\tb  ", {"a", "b"}},
        {u"x a\\\\\"b c\" d", {"a\\b c", "d"}},
        {u"x a\\\\\\\"b", {"a\\\"b"}},
        {u"x a\\b\\\\c\\", {"a\\b\\\\c\\"}},
        {u"x \"\"", {""}},
        {u"x \"a\"\"b\" c", {"a\"b c"}},
        {u"x \"a\"\"\"b\"", {"a\"b"}},
        {u"x a\"b\"\" c", {"ab\"", "c"}},
        {u"x a\"\"b", {"ab"}},
        {u"x \"\u00E9 \U0001F600\"", {"\xC3\xA9 \xF0\x9F\x98\x80"}},
    };
    for (const Case &c : cases) {
        const std::string what = "command line " + printable(std::u16string(c.line));
        expectEqual(report, what + " split", SplitCommandLine(c.line), c.arguments);
        // The pure parser must agree with the platform's splitter on every system.
        std::vector<std::string> parsed;
        const std::vector<std::u16string> parts = ParseCommandLine(c.line);
        for (std::size_t i = 1; i < parts.size(); ++i)
            parsed.push_back(Utf16ToUtf8(parts[i].c_str()));
        expectEqual(report, what + " parsed", parsed, c.arguments);
    }
    expectEqual(report, "null command line", SplitCommandLine(nullptr), std::vector<std::string>{});
}

void checkConsolePolicy(CheckReport &report)
{
    using namespace platform;
    struct Case
    {
        bool attachedToParent;
        bool debuggerPresent;
        ConsoleAction action;
    };
    const Case cases[] = {
        {true, false, ConsoleAction::UseParentConsole},
        {true, true, ConsoleAction::UseParentConsole},
        {false, true, ConsoleAction::OpenOwnConsole},
        {false, false, ConsoleAction::NoConsole},
    };
    for (const Case &c : cases)
        expectEqual(report,
                    std::string("console, attached ") + (c.attachedToParent ? "yes" : "no") +
                        ", debugger " + (c.debuggerPresent ? "yes" : "no"),
                    DecideConsole(c.attachedToParent, c.debuggerPresent), c.action);
}

void checkDpiScaling(CheckReport &report)
{
    using namespace platform;
    struct Case
    {
        unsigned dpi;
        WindowRect rect;
    };
    const Case cases[] = {
        {96, {10, 10, 1280, 720}},   {144, {15, 15, 1920, 1080}}, {120, {12, 12, 1600, 900}},
        {168, {17, 17, 2240, 1260}}, {110, {11, 11, 1466, 825}},  {72, {7, 7, 960, 540}},
    };
    for (const Case &c : cases)
        expectEqual(report, "initial geometry at " + std::to_string(c.dpi) + " dpi",
                    ScaleToDpi(initialWindowOrigin, initialWindowSize, c.dpi), c.rect);
}

void checkTitleBarTheme(CheckReport &report)
{
    using namespace platform;
    struct Case
    {
        std::optional<std::uint32_t> value;
        std::optional<TitleBarTheme> theme;
    };
    const Case cases[] = {
        {0u, TitleBarTheme::Dark},
        {1u, TitleBarTheme::Light},
        {2u, TitleBarTheme::Light},
        {std::nullopt, std::nullopt},
    };
    for (const Case &c : cases)
        expectEqual(report, "theme for value " + (c.value ? std::to_string(*c.value) : "missing"),
                    TitleBarThemeFor(c.value), c.theme);
}

void checkVersionText(CheckReport &report)
{
    using namespace platform;
    struct Case
    {
        const char *productVersion;
        std::string text;
    };
    const Case cases[] = {
        {"1.2.2.31", "1.2.2.31"},
        {"1.2.2.31+build.5", "1.2.2.31"},
        {"1.0+a+b", "1.0"},
        {"+meta", ""},
        {"", ""},
    };
    for (const Case &c : cases)
        expectEqual(report, std::string("version text of ") + c.productVersion,
                    VersionTextOf(c.productVersion), c.text);
}

void checkVersionInfo(CheckReport &report)
{
    using namespace platform;
    const VersionInfo info = ReadVersionInfo();
    expectEqual(report, "company name", info.companyName, std::string("fr.halvern"));
    expectEqual(report, "product name", info.productName, std::string("quarvo_desk"));
    expectEqual(report, "product version", info.productVersion, std::string("1.2.2.31"));
    expectEqual(report, "file version", info.fileVersion, std::string("1.2.2.31"));
}

// Files named, written, renamed over one another as an accounting program saving its file
// does: the stamp tells a file written in place (same identity, another size or time) from
// another file put at its path.
void checkFileStamps(CheckReport &report)
{
    namespace fs = std::filesystem;
    using namespace platform;
    using std::chrono::system_clock;
    const auto stampOf = [](const fs::path &path) { return FileStampOf(path.u16string().c_str()); };
    const auto write = [](const fs::path &path, const char *bytes, bool append) {
        std::ofstream out(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
        out << bytes;
    };
    const auto nowNs = [] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   system_clock::now().time_since_epoch())
            .count();
    };
    std::error_code ignored;
    const fs::path folder =
        fs::temp_directory_path() / ("quarvo-stamps-" + std::to_string(nowNs()));
    fs::create_directories(folder);
    const fs::path linked = folder / u"compta-\u00E9t\u00E9.db";
    const fs::path copy = folder / u"copie.db";
    write(linked, "abc", false);
    write(copy, "abcd", false);

    const std::optional<FileStamp> first = stampOf(linked);
    if (!first) {
        report.fail("no stamp for a file just written");
        fs::remove_all(folder, ignored);
        return;
    }
    expectEqual(report, "size of a file of 3 bytes", first->size, std::int64_t(3));
    const std::int64_t age = nowNs() - first->modifiedNs;
    if (age < -60'000'000'000LL || age > 3600'000'000'000LL)
        report.fail("a file just written was stamped " + std::to_string(age) + " ns ago");
    expectEqual(report, "stamp of no file", stampOf(folder / "absent.db").has_value(), false);
    expectEqual(report, "stamp of a folder", stampOf(folder).has_value(), false);
    expectEqual(report, "stamp of an empty path", FileStampOf(u"").has_value(), false);

    write(linked, "def", true);
    const std::optional<FileStamp> written = stampOf(linked);
    expectEqual(report, "identity after a write in place",
                written && written->identity == first->identity, true);
    expectEqual(report, "size after a write in place", written ? written->size : -1,
                std::int64_t(6));

    // Set to whole seconds: some systems' standard library reads times to the second only.
    const fs::file_time_type writtenAt =
        std::chrono::floor<std::chrono::seconds>(fs::last_write_time(linked));
    fs::last_write_time(linked, writtenAt);
    const std::optional<FileStamp> atWrite = stampOf(linked);
    fs::last_write_time(linked, writtenAt - std::chrono::hours(1));
    const std::optional<FileStamp> backdated = stampOf(linked);
    expectEqual(report, "identity after its time was set back",
                backdated && backdated->identity == first->identity, true);
    expectEqual(report, "time set back by an hour",
                backdated && atWrite ? atWrite->modifiedNs - backdated->modifiedNs : 0,
                std::int64_t(3600'000'000'000LL));

    const std::optional<FileStamp> copied = stampOf(copy);
    fs::rename(copy, linked);
    const std::optional<FileStamp> replaced = stampOf(linked);
    expectEqual(report, "identity after another file was renamed over it",
                replaced && copied && replaced->identity == copied->identity &&
                    !(replaced->identity == first->identity),
                true);
    expectEqual(report, "size after another file was renamed over it",
                replaced ? replaced->size : -1, std::int64_t(4));
    fs::remove_all(folder, ignored);
}

const PlatformCheck checks[] = {
    {"Utf16ToUtf8", checkUtf16ToUtf8},     {"CommandLineSplitting", checkCommandLineSplitting},
    {"ConsolePolicy", checkConsolePolicy}, {"DpiScaling", checkDpiScaling},
    {"TitleBarTheme", checkTitleBarTheme}, {"VersionText", checkVersionText},
    {"VersionInfo", checkVersionInfo},     {"FileStamps", checkFileStamps},
};

} // namespace

std::span<const PlatformCheck> platformChecks()
{
    return checks;
}
