#pragma once

// The host's platform layer, free of Qt so that its Windows implementation can be
// cross-compiled and checked on its own. Pure decisions live in PlatformDecisions.cpp and
// are the same everywhere; the native services have a Win32 implementation
// (PlatformWin32.cpp) and a portable one (PlatformPortable.cpp) for the other systems, where
// Qt already does what Windows needs done by hand.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// ---- Pure decisions ----

enum class ConsoleAction {
    UseParentConsole, // attached to the console of the process that started this one
    OpenOwnConsole,   // no parent console but a debugger: a console of its own
    NoConsole,        // neither: the standard streams stay as the system gave them
};

// What the process does about a console at start.
ConsoleAction DecideConsole(bool attachedToParent, bool debuggerPresent);

// Logical (96 dpi) coordinates of the top-level window.
struct Point
{
    std::uint32_t x = 0;
    std::uint32_t y = 0;
};

struct Size
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// A window rectangle in physical pixels.
struct WindowRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const WindowRect &) const = default;
};

inline constexpr unsigned defaultDpi = 96;
inline constexpr Point initialWindowOrigin{10, 10};
inline constexpr Size initialWindowSize{1280, 720};

// The origin and size scaled by dpi / 96, each value truncated toward zero.
WindowRect ScaleToDpi(Point origin, Size size, unsigned dpi);

enum class TitleBarTheme { Dark, Light };

// The title bar for the user's "AppsUseLightTheme" value: dark for 0, light for any other
// value, std::nullopt (the system default stays) when the value could not be read.
std::optional<TitleBarTheme> TitleBarThemeFor(std::optional<std::uint32_t> appsUseLightTheme);

// The version shown to the user: the product version up to its first "+".
std::string VersionTextOf(std::string_view productVersion);

// Splits a command line into the program name followed by the arguments, as
// CommandLineToArgvW does: blanks (space, tab) separate arguments outside quotes; a quote
// opens or closes a quoted part; a doubled quote inside a quoted part is one literal quote and
// ends the quoted part; 2n backslashes before a quote give n backslashes, 2n+1 give n and a
// literal quote; other backslashes are plain. The program name ends at the first blank, or at
// its closing quote when it starts with one, and takes backslashes literally.
std::vector<std::u16string> ParseCommandLine(std::u16string_view commandLine);

// ---- Native services ----

// UTF-16 (NUL-terminated, may be null) to UTF-8. Null, the empty text and any text that is
// not valid UTF-16 (a lone surrogate) give the empty string.
std::string Utf16ToUtf8(const char16_t *text);

// The arguments of a command line after the program name, in UTF-8. Win32 splits with
// CommandLineToArgvW (an unusable line gives no arguments); elsewhere ParseCommandLine.
std::vector<std::string> SplitCommandLine(const char16_t *commandLine);

// The process's arguments after the program name, in UTF-8. Win32 reads the process command
// line (argc and argv are not used); elsewhere argv[1] to argv[argc - 1] as given.
std::vector<std::string> CollectCommandLineArguments(int argc, char **argv);

// Attaches the process to its parent's console, or opens one of its own under a debugger, and
// connects the standard output and error streams to it. Returns what was done. Elsewhere the
// process keeps the terminal it was started from (UseParentConsole).
ConsoleAction PrepareConsole();

// COM as a single-threaded apartment on the calling thread for the object's lifetime.
// Nothing elsewhere.
class ComApartment
{
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment &) = delete;
    ComApartment &operator=(const ComApartment &) = delete;

private:
    bool _initialized = false;
};

// A top-level window of the system (an HWND on Windows).
using NativeWindowHandle = void *;

// The current user's "AppsUseLightTheme" value; std::nullopt when it cannot be read (always
// elsewhere).
std::optional<std::uint32_t> ReadAppsUseLightTheme();

// Gives the window the dark or light title bar of the user's theme. Returns the theme applied,
// std::nullopt when the value was unreadable and nothing changed (always elsewhere).
std::optional<TitleBarTheme> ApplyThemeFromRegistry(NativeWindowHandle window);

// The window that a native message (a Windows MSG, may be null) asks to follow a theme
// change; null for any other message (always elsewhere).
NativeWindowHandle ThemeChangeTarget(const void *nativeMessage);

// The dpi of the monitor nearest to a point; defaultDpi when unknown (always elsewhere).
unsigned MonitorDpiAt(Point point);

// Moves and sizes the window to the origin and size scaled to the dpi of the monitor nearest
// to the origin, without activating or reordering it. Returns the rectangle applied;
// std::nullopt when it failed or, elsewhere, where the toolkit scales logical coordinates
// itself.
std::optional<WindowRect> PlaceWindow(NativeWindowHandle window, Point origin, Size size);

struct VersionInfo
{
    std::string companyName;
    std::string productName;
    std::string productVersion;
    std::string fileVersion;
};

// The version block of the running executable (empty fields when it cannot be read);
// elsewhere the values compiled in from the build.
VersionInfo ReadVersionInfo();

// Which file a path names, as its file system tells it: the device and inode (on Windows the
// volume serial number and the file id). Another identity at the same path is another file
// (one renamed over it); a file written in place keeps its own.
struct FileIdentity
{
    std::uint64_t volume = 0;
    std::uint64_t idHigh = 0;
    std::uint64_t idLow = 0;

    bool operator==(const FileIdentity &) const = default;
};

// A file's identity, size in bytes and last write, in nanoseconds since 1970-01-01 UTC (to the
// file system's own precision: two seconds on FAT, 100 ns on NTFS).
struct FileStamp
{
    FileIdentity identity;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;

    bool operator==(const FileStamp &) const = default;
};

// The stamp of the regular file at `path` (UTF-16, NUL-terminated), links followed; none when
// there is none or it cannot be asked. Any thread. On Windows the file is opened for its
// attributes only, sharing reading, writing and deletion, so that its program may write,
// rename or replace it meanwhile.
std::optional<FileStamp> FileStampOf(const char16_t *path);

// Gives the memory the process freed back to the system, where the heap keeps it for later
// allocations (glibc keeps the freed parts of each thread's heap). Any thread; takes the heap's
// locks while it runs (tens of milliseconds for a gigabyte freed).
void ReleaseFreedMemory();
// Keeps the heap from holding on to what the process frees: glibc, once a block of some
// megabytes was freed, raises its thresholds and then keeps up to 64 MiB unused at the top of
// each thread's heap, out of ReleaseFreedMemory's reach, and gives each new thread a heap of its
// own up to eight per processor, so that the reads of worker threads leave the resident memory
// higher after each of them. Its first thresholds are kept for good instead (the top of a heap
// beyond them is given back when it is freed), and the threads share a few heaps. At start,
// before the workers; nothing to do elsewhere.
void KeepFreedMemoryBounded();

} // namespace platform
