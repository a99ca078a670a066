// The platform layer on Windows.

#include "host/platform/Platform.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <dwmapi.h>
#include <io.h>
#include <objbase.h>
#include <shellapi.h>
#include <shellscalingapi.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iostream>

namespace platform {

namespace {

// The attribute's value in the Windows 10 20H1 SDK and later; older SDK headers lack the name.
constexpr DWORD useImmersiveDarkMode = 20;

const wchar_t *wide(const char16_t *text)
{
    return reinterpret_cast<const wchar_t *>(text);
}

std::string toUtf8(const wchar_t *text)
{
    return Utf16ToUtf8(reinterpret_cast<const char16_t *>(text));
}

bool hasStandardHandle(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// Connects a stream to the console unless the process was started with it redirected.
void connectToConsole(FILE *stream, bool alreadyConnected)
{
    if (!alreadyConnected)
        std::freopen("CONOUT$", "w", stream);
}

void OpenDebugConsole()
{
    if (!AllocConsole())
        return;
    if (!std::freopen("CONOUT$", "w", stdout))
        _dup2(_fileno(stdout), 1);
    if (!std::freopen("CONOUT$", "w", stderr))
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
    std::cout.clear();
    std::cerr.clear();
}

} // namespace

std::string Utf16ToUtf8(const char16_t *text)
{
    if (!text)
        return {};
    const int withTerminator = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide(text), -1,
                                                   nullptr, 0, nullptr, nullptr);
    const int size = withTerminator - 1;
    if (size <= 0)
        return {};
    std::string result(size, '\0');
    const int length = static_cast<int>(std::wcslen(wide(text)));
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide(text), length, result.data(), size,
                            nullptr, nullptr) == 0)
        return {};
    return result;
}

std::vector<std::string> SplitCommandLine(const char16_t *commandLine)
{
    std::vector<std::string> result;
    int count = 0;
    // An empty line would give the executable's own path as the program name: dropped below.
    LPWSTR *arguments = CommandLineToArgvW(commandLine ? wide(commandLine) : L"", &count);
    if (!arguments)
        return result;
    for (int i = 1; i < count; ++i)
        result.push_back(toUtf8(arguments[i]));
    LocalFree(arguments);
    return result;
}

std::vector<std::string> CollectCommandLineArguments(int, char **)
{
    return SplitCommandLine(reinterpret_cast<const char16_t *>(GetCommandLineW()));
}

ConsoleAction PrepareConsole()
{
    // A stream redirected by the caller (a file, a pipe) keeps its target.
    const bool hadOutput = hasStandardHandle(STD_OUTPUT_HANDLE);
    const bool hadError = hasStandardHandle(STD_ERROR_HANDLE);
    const bool attached = AttachConsole(ATTACH_PARENT_PROCESS) != 0;
    const ConsoleAction action = DecideConsole(attached, IsDebuggerPresent() != 0);
    if (action == ConsoleAction::UseParentConsole) {
        // A GUI program's C streams are not tied to the console it attaches to.
        connectToConsole(stdout, hadOutput);
        connectToConsole(stderr, hadError);
        std::ios::sync_with_stdio();
    } else if (action == ConsoleAction::OpenOwnConsole) {
        OpenDebugConsole();
    }
    return action;
}

ComApartment::ComApartment()
    : _initialized(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
{
}

ComApartment::~ComApartment()
{
    // Every successful initialisation (S_OK or S_FALSE) is balanced.
    if (_initialized)
        CoUninitialize();
}

std::optional<std::uint32_t> ReadAppsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof value;
    const LSTATUS status = RegGetValueW(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

std::optional<TitleBarTheme> ApplyThemeFromRegistry(NativeWindowHandle window)
{
    const std::optional<TitleBarTheme> theme = TitleBarThemeFor(ReadAppsUseLightTheme());
    if (theme) {
        const BOOL dark = *theme == TitleBarTheme::Dark ? TRUE : FALSE;
        DwmSetWindowAttribute(static_cast<HWND>(window), useImmersiveDarkMode, &dark, sizeof dark);
    }
    return theme;
}

NativeWindowHandle ThemeChangeTarget(const void *nativeMessage)
{
    const auto *message = static_cast<const MSG *>(nativeMessage);
    if (!message || message->message != WM_DWMCOLORIZATIONCOLORCHANGED)
        return nullptr;
    return message->hwnd;
}

unsigned MonitorDpiAt(Point point)
{
    const POINT where{static_cast<LONG>(point.x), static_cast<LONG>(point.y)};
    const HMONITOR monitor = MonitorFromPoint(where, MONITOR_DEFAULTTONEAREST);
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (!monitor || FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)) || dpiX == 0)
        return defaultDpi;
    return dpiX;
}

std::optional<WindowRect> PlaceWindow(NativeWindowHandle window, Point origin, Size size)
{
    const WindowRect rect = ScaleToDpi(origin, size, MonitorDpiAt(origin));
    if (!SetWindowPos(static_cast<HWND>(window), nullptr, rect.x, rect.y, rect.width, rect.height,
                      SWP_NOZORDER | SWP_NOACTIVATE))
        return std::nullopt;
    return rect;
}

namespace {

std::wstring executablePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// One string of the block's first language, "" when absent.
std::string versionString(const std::vector<BYTE> &block, const wchar_t *language,
                          const wchar_t *name)
{
    const std::wstring key = std::wstring(L"\\StringFileInfo\\") + language + L"\\" + name;
    wchar_t *value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), key.c_str(), reinterpret_cast<void **>(&value), &length) ||
        !value || length == 0)
        return {};
    return toUtf8(std::wstring(value, wcsnlen(value, length)).c_str());
}

} // namespace

VersionInfo ReadVersionInfo()
{
    const std::wstring path = executablePath();
    DWORD ignored = 0;
    const DWORD size = path.empty() ? 0 : GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0)
        return {};
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data()))
        return {};

    struct LanguageAndCodePage
    {
        WORD language;
        WORD codePage;
    } *translations = nullptr;
    UINT length = 0;
    wchar_t language[9] = L"040904b0";
    if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                       reinterpret_cast<void **>(&translations), &length) &&
        translations && length >= sizeof(LanguageAndCodePage))
        std::swprintf(language, 9, L"%04x%04x", translations->language, translations->codePage);

    return {versionString(block, language, L"CompanyName"),
            versionString(block, language, L"ProductName"),
            versionString(block, language, L"ProductVersion"),
            versionString(block, language, L"FileVersion")};
}

std::optional<FileStamp> FileStampOf(const char16_t *path)
{
    if (!path || !*path)
        return std::nullopt;
    const HANDLE file = CreateFileW(wide(path), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(file, &information) != 0 &&
                       (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    // The 128-bit id where the file system gives one (ReFS ids do not fit the 64-bit index).
    FILE_ID_INFO longId{};
    const bool hasLongId =
        known && GetFileInformationByHandleEx(file, FileIdInfo, &longId, sizeof longId) != 0;
    CloseHandle(file);
    if (!known)
        return std::nullopt;
    FileStamp stamp;
    if (hasLongId) {
        std::uint64_t halves[2] = {};
        static_assert(sizeof halves == sizeof longId.FileId.Identifier);
        std::memcpy(halves, longId.FileId.Identifier, sizeof halves);
        stamp.identity = {
            .volume = longId.VolumeSerialNumber, .idHigh = halves[1], .idLow = halves[0]};
    } else {
        stamp.identity = {.volume = information.dwVolumeSerialNumber,
                          .idLow = (std::uint64_t(information.nFileIndexHigh) << 32) |
                                   information.nFileIndexLow};
    }
    stamp.size =
        std::int64_t((std::uint64_t(information.nFileSizeHigh) << 32) | information.nFileSizeLow);
    // 100 ns since 1601-01-01, to nanoseconds since 1970-01-01.
    const std::int64_t ticks =
        std::int64_t((std::uint64_t(information.ftLastWriteTime.dwHighDateTime) << 32) |
                     information.ftLastWriteTime.dwLowDateTime);
    stamp.modifiedNs = (ticks - 116444736000000000LL) * 100;
    return stamp;
}

void ReleaseFreedMemory()
{
    HeapCompact(GetProcessHeap(), 0);
}

void KeepFreedMemoryBounded()
{
    // Nothing to set: ReleaseFreedMemory compacts the process heap.
}

} // namespace platform
