// Checks that only the Win32 implementation can answer: the registry theme, real windows, the
// executable's own resources and command line. Run under wine by scripts/windows-check, which
// sets "AppsUseLightTheme" to 0 and starts the program with the arguments a and "b c".

#include "tests/host/WindowsChecks.h"

#include "host/platform/Platform.h"

#include <windows.h>

#include <objbase.h>

#include <optional>
#include <string>
#include <vector>

using namespace platform;

namespace {

const wchar_t personalizeKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// A hidden top-level window of a class of its own, destroyed with the object.
class HiddenWindow
{
public:
    HiddenWindow()
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"QuarvoPlatformCheck";
        RegisterClassW(&windowClass); // already registered by an earlier check: fine
        _handle = CreateWindowExW(0, windowClass.lpszClassName, L"check", WS_OVERLAPPEDWINDOW, 0, 0,
                                  100, 100, nullptr, nullptr, windowClass.hInstance, nullptr);
    }
    ~HiddenWindow()
    {
        if (_handle)
            DestroyWindow(_handle);
    }
    HiddenWindow(const HiddenWindow &) = delete;
    HiddenWindow &operator=(const HiddenWindow &) = delete;

    HWND handle() const { return _handle; }

private:
    HWND _handle = nullptr;
};

std::string themeName(std::optional<TitleBarTheme> theme)
{
    if (!theme)
        return "unchanged";
    return *theme == TitleBarTheme::Dark ? "dark" : "light";
}

void checkThemeFromRegistry(CheckReport &report)
{
    HiddenWindow window;
    if (!window.handle())
        return report.fail("no window could be created");

    const std::optional<std::uint32_t> prepared = ReadAppsUseLightTheme();
    if (prepared != std::optional<std::uint32_t>(0))
        report.fail("AppsUseLightTheme set to 0 before the run is not read back as 0");

    struct Case
    {
        std::optional<DWORD> value; // std::nullopt: the value is deleted
        std::optional<TitleBarTheme> theme;
    };
    const Case cases[] = {
        {0, TitleBarTheme::Dark},
        {1, TitleBarTheme::Light},
        {std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        if (c.value)
            RegSetKeyValueW(HKEY_CURRENT_USER, personalizeKey, L"AppsUseLightTheme", REG_DWORD,
                            &*c.value, sizeof(DWORD));
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, personalizeKey, L"AppsUseLightTheme");
        const std::optional<TitleBarTheme> applied = ApplyThemeFromRegistry(window.handle());
        if (applied != c.theme)
            report.fail("theme for value " + (c.value ? std::to_string(*c.value) : "missing") +
                        ": got " + themeName(applied) + ", expected " + themeName(c.theme));
    }
    const DWORD dark = 0;
    RegSetKeyValueW(HKEY_CURRENT_USER, personalizeKey, L"AppsUseLightTheme", REG_DWORD, &dark,
                    sizeof dark);
}

void checkThemeChangeMessage(CheckReport &report)
{
    HiddenWindow window;
    MSG message{};
    message.hwnd = window.handle();
    message.message = WM_DWMCOLORIZATIONCOLORCHANGED;
    if (ThemeChangeTarget(&message) != window.handle())
        report.fail("a colourisation change does not name its window");
    message.message = WM_SIZE;
    if (ThemeChangeTarget(&message) != nullptr)
        report.fail("a resize is taken for a theme change");
    if (ThemeChangeTarget(nullptr) != nullptr)
        report.fail("no message is taken for a theme change");
}

void checkWindowPlacement(CheckReport &report)
{
    HiddenWindow window;
    if (!window.handle())
        return report.fail("no window could be created");
    // Smaller than the initial size: a display-less wine has a 1024 x 768 screen.
    const Point origin{10, 10};
    const Size size{400, 300};
    const WindowRect expected = ScaleToDpi(origin, size, MonitorDpiAt(origin));
    const std::optional<WindowRect> placed = PlaceWindow(window.handle(), origin, size);
    if (placed != expected)
        report.fail("PlaceWindow did not report the dpi-scaled rectangle");
    RECT actual{};
    GetWindowRect(window.handle(), &actual);
    const WindowRect read{actual.left, actual.top, actual.right - actual.left,
                          actual.bottom - actual.top};
    if (read != expected)
        report.fail("window at (" + std::to_string(read.x) + ", " + std::to_string(read.y) + ", " +
                    std::to_string(read.width) + ", " + std::to_string(read.height) +
                    "), expected the dpi-scaled rectangle");
    if (IsWindowVisible(window.handle()))
        report.fail("placing the window showed it");
}

void checkIcon(CheckReport &report)
{
    // Width and height 0 without LR_DEFAULTSIZE: the image at its stored size.
    const HANDLE icon =
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101), IMAGE_ICON, 0, 0, 0);
    if (!icon)
        return report.fail("icon 101 is missing");
    ICONINFO info{};
    BITMAP colour{};
    if (!GetIconInfo(static_cast<HICON>(icon), &info) || !info.hbmColor ||
        !GetObjectW(info.hbmColor, sizeof colour, &colour))
        report.fail("icon 101 has no colour image");
    else if (colour.bmWidth != 72 || colour.bmHeight != 72)
        report.fail("icon 101 is " + std::to_string(colour.bmWidth) + " x " +
                    std::to_string(colour.bmHeight) + ", expected 72 x 72");
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    DestroyIcon(static_cast<HICON>(icon));
}

void checkManifest(CheckReport &report)
{
    const HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    const HGLOBAL loaded = resource ? LoadResource(nullptr, resource) : nullptr;
    if (!loaded)
        return report.fail("the application manifest is missing");
    const std::string manifest(static_cast<const char *>(LockResource(loaded)),
                               SizeofResource(nullptr, resource));
    for (const char *expected : {"level=\"asInvoker\"", "uiAccess=\"false\"", ">PerMonitorV2<",
                                 "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}) {
        if (manifest.find(expected) == std::string::npos)
            report.fail(std::string("the manifest lacks ") + expected);
    }
}

void checkComApartment(CheckReport &report)
{
    const ComApartment apartment;
    // A thread already in a single-threaded apartment refuses the multithreaded one.
    const HRESULT multithreaded = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (multithreaded != RPC_E_CHANGED_MODE)
        report.fail("the thread is not in a single-threaded apartment");
    if (SUCCEEDED(multithreaded))
        CoUninitialize();
}

void checkOwnCommandLine(CheckReport &report)
{
    const std::vector<std::string> expected{"a", "b c"};
    if (CollectCommandLineArguments(0, nullptr) != expected)
        report.fail("the process's own arguments are not exactly a and \"b c\"");
}

const PlatformCheck checks[] = {
    {"ThemeFromRegistry", checkThemeFromRegistry},
    {"ThemeChangeMessage", checkThemeChangeMessage},
    {"WindowPlacement", checkWindowPlacement},
    {"Icon", checkIcon},
    {"Manifest", checkManifest},
    {"ComApartment", checkComApartment},
    {"OwnCommandLine", checkOwnCommandLine},
};

} // namespace

std::span<const PlatformCheck> windowsChecks()
{
    return checks;
}
