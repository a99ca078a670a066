#pragma once

#include "app/shell/MainWindow.h"
#include "app/shell/MyApp.h"
#include "host/LaunchSettings.h"
#include "host/NativeServices.h"

#include <functional>
#include <memory>

class TitleBarThemeWatcher;

// The host of the application: its top-level window, the window's title-bar theme and the
// native services. Lives on the UI thread for the whole run; needs a QApplication.
class Host
{
public:
    // `replacements` stand in for platform services (tests, review tools).
    explicit Host(LaunchSettings settings, ServiceReplacements replacements = {});
    ~Host();
    Host(const Host &) = delete;
    Host &operator=(const Host &) = delete;

    // Creates the main window hidden at the initial origin and size (scaled to the monitor's
    // dpi), gives it the user's title-bar theme, registers the native services and has the
    // window revealed on the first frame. False when no native window could be created.
    bool start();
    // Starts the application in the window (after start()): the shell's root, with the
    // platform services of the host.
    MyApp &startApplication(MyApp::Options options = {});

    // Shows the window in its normal state; returns whether it was visible before.
    bool revealWindow();

    const LaunchSettings &settings() const { return _settings; }
    MainWindow &window() { return _window; }
    // Valid once start() succeeded.
    NativeServices &services() { return *_services; }
    // Null until startApplication().
    MyApp *application() { return _application.get(); }

private:
    LaunchSettings _settings;
    ServiceReplacements _replacements;
    MainWindow _window;
    std::unique_ptr<TitleBarThemeWatcher> _themeWatcher;
    std::unique_ptr<NativeServices> _services;
    std::unique_ptr<MyApp> _application;
};

// Sets the application's organisation, name and version from the executable's version block,
// which name its per-user data folder and give the version shown to the user.
void applyProductIdentity();

// The whole run of the executable: console, COM apartment, launch settings from the command
// line, the application, the host, the application's shell and the event loop. Returns the
// process exit code: 1 when the window could not be created, else the event loop's (0 when the
// window is closed or "Quitter" is chosen). `onStarted` runs once the host and the shell have
// started, before the event loop.
int runHost(int argc, char **argv, const std::function<void(Host &)> &onStarted = {});
