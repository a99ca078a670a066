// The platform layer on systems other than Windows. Qt scales windows and themes their
// decorations itself there, and the product identity comes from the build.

#include "host/ProductInfo.h"
#include "host/platform/Platform.h"

#include <sys/stat.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

namespace {

void appendUtf8(std::string &out, char32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

std::string Utf16ToUtf8(const char16_t *text)
{
    std::string out;
    if (!text)
        return out;
    for (const char16_t *p = text; *p; ++p) {
        char32_t code = *p;
        if (isHighSurrogate(*p) && isLowSurrogate(p[1])) {
            code = 0x10000 + ((char32_t(p[0]) - 0xD800) << 10) + (char32_t(p[1]) - 0xDC00);
            ++p;
        } else if (isHighSurrogate(*p) || isLowSurrogate(*p)) {
            return {}; // a lone surrogate makes the whole text invalid
        }
        appendUtf8(out, code);
    }
    return out;
}

std::vector<std::string> SplitCommandLine(const char16_t *commandLine)
{
    std::vector<std::string> result;
    if (!commandLine)
        return result;
    const std::vector<std::u16string> parts = ParseCommandLine(commandLine);
    for (std::size_t i = 1; i < parts.size(); ++i)
        result.push_back(Utf16ToUtf8(parts[i].c_str()));
    return result;
}

std::vector<std::string> CollectCommandLineArguments(int argc, char **argv)
{
    std::vector<std::string> result;
    for (int i = 1; i < argc; ++i)
        result.emplace_back(argv[i] ? argv[i] : "");
    return result;
}

ConsoleAction PrepareConsole()
{
    return ConsoleAction::UseParentConsole;
}

ComApartment::ComApartment() = default;

ComApartment::~ComApartment() = default;

std::optional<std::uint32_t> ReadAppsUseLightTheme()
{
    return std::nullopt;
}

std::optional<TitleBarTheme> ApplyThemeFromRegistry(NativeWindowHandle)
{
    return std::nullopt;
}

NativeWindowHandle ThemeChangeTarget(const void *)
{
    return nullptr;
}

unsigned MonitorDpiAt(Point)
{
    return defaultDpi;
}

std::optional<WindowRect> PlaceWindow(NativeWindowHandle, Point, Size)
{
    return std::nullopt;
}

VersionInfo ReadVersionInfo()
{
    return {QUARVO_COMPANY_NAME, QUARVO_PRODUCT_NAME, QUARVO_VERSION_TEXT, QUARVO_VERSION_TEXT};
}

std::optional<FileStamp> FileStampOf(const char16_t *path)
{
    const std::string name = Utf16ToUtf8(path);
    // Filled by stat.
    struct stat file;
    if (name.empty() || ::stat(name.c_str(), &file) != 0 || !S_ISREG(file.st_mode))
        return std::nullopt;
    return FileStamp{
        .identity = {.volume = std::uint64_t(file.st_dev), .idLow = std::uint64_t(file.st_ino)},
        .size = std::int64_t(file.st_size),
        .modifiedNs =
            std::int64_t(file.st_mtim.tv_sec) * 1000000000 + std::int64_t(file.st_mtim.tv_nsec)};
}

void ReleaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void KeepFreedMemoryBounded()
{
#if defined(__GLIBC__)
    // glibc's own first values; set, they are no longer raised.
    constexpr int threshold = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, threshold);
    mallopt(M_TRIM_THRESHOLD, threshold);
    // A few heaps for every thread: what one read freed serves the next, whichever thread
    // makes it.
    mallopt(M_ARENA_MAX, 4);
#endif
}

} // namespace platform
