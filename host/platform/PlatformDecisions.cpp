#include "host/platform/Platform.h"

namespace platform {

ConsoleAction DecideConsole(bool attachedToParent, bool debuggerPresent)
{
    if (attachedToParent)
        return ConsoleAction::UseParentConsole;
    return debuggerPresent ? ConsoleAction::OpenOwnConsole : ConsoleAction::NoConsole;
}

WindowRect ScaleToDpi(Point origin, Size size, unsigned dpi)
{
    const double scale = dpi / double(defaultDpi);
    // static_cast truncates toward zero, as the window placement of Windows expects.
    const auto scaled = [scale](std::uint32_t value) { return static_cast<int>(value * scale); };
    return {scaled(origin.x), scaled(origin.y), scaled(size.width), scaled(size.height)};
}

std::optional<TitleBarTheme> TitleBarThemeFor(std::optional<std::uint32_t> appsUseLightTheme)
{
    if (!appsUseLightTheme)
        return std::nullopt;
    return *appsUseLightTheme == 0 ? TitleBarTheme::Dark : TitleBarTheme::Light;
}

std::string VersionTextOf(std::string_view productVersion)
{
    return std::string(productVersion.substr(0, productVersion.find('+')));
}

namespace {

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// Reads one argument starting at a non-blank character; `i` ends after it.
std::u16string readArgument(std::u16string_view line, std::size_t &i)
{
    std::u16string argument;
    bool quoted = false;
    while (i < line.size() && (quoted || !isBlank(line[i]))) {
        const char16_t c = line[i];
        if (c == u'\\') {
            std::size_t count = 0;
            for (; i < line.size() && line[i] == u'\\'; ++i)
                ++count;
            const bool beforeQuote = i < line.size() && line[i] == u'"';
            argument.append(beforeQuote ? count / 2 : count, u'\\');
            if (beforeQuote && count % 2 == 1) {
                argument += u'"';
                ++i;
            }
        } else if (c == u'"') {
            ++i;
            if (quoted && i < line.size() && line[i] == u'"') {
                argument += u'"';
                ++i;
                quoted = false;
            } else {
                quoted = !quoted;
            }
        } else {
            argument += c;
            ++i;
        }
    }
    return argument;
}

} // namespace

std::vector<std::u16string> ParseCommandLine(std::u16string_view line)
{
    std::vector<std::u16string> arguments;
    std::size_t i = 0;
    if (!line.empty() && line.front() == u'"') {
        const std::size_t close = line.find(u'"', 1);
        arguments.emplace_back(line.substr(1, close == line.npos ? line.npos : close - 1));
        i = close == line.npos ? line.size() : close + 1;
    } else {
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        arguments.emplace_back(line.substr(0, i));
    }
    for (;;) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i == line.size())
            return arguments;
        arguments.push_back(readArgument(line, i));
    }
}

} // namespace platform
