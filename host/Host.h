#pragma once

#include "app/shell/MainWindow.h"
#include "host/LaunchSettings.h"

#include <functional>
#include <memory>

class NativeServices;
class TitleBarThemeWatcher;

// The host of the application: its top-level window, the window's title-bar theme and the
// native services. Lives on the UI thread for the whole run; needs a QApplication.
class Host
{
public:
    explicit Host(LaunchSettings settings);
    ~Host();
    Host(const Host &) = delete;
    Host &operator=(const Host &) = delete;

    // Creates the main window hidden at the initial origin and size (scaled to the monitor's
    // dpi), gives it the user's title-bar theme, registers the native services and has the
    // window revealed on the first frame. False when no native window could be created.
    bool start();

    // Shows the window in its normal state; returns whether it was visible before.
    bool revealWindow();

    const LaunchSettings &settings() const { return _settings; }
    MainWindow &window() { return _window; }
    // Valid once start() succeeded.
    NativeServices &services() { return *_services; }

private:
    LaunchSettings _settings;
    MainWindow _window;
    std::unique_ptr<TitleBarThemeWatcher> _themeWatcher;
    std::unique_ptr<NativeServices> _services;
};

// Sets the application's organisation, name and version from the executable's version block,
// which name its per-user data folder and give the version shown to the user.
void applyProductIdentity();

// The whole run of the executable: console, COM apartment, launch settings from the command
// line, the application, the host and the event loop. Returns the process exit code: 1 when
// the window could not be created, else the event loop's (0 when the window is closed).
// `onStarted` runs once the host has started, before the event loop.
int runHost(int argc, char **argv, const std::function<void(Host &)> &onStarted = {});
