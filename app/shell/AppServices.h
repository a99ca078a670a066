#pragma once

class ConnectivityProbe;
class DisplayGeometry;
class FileDialogService;
class UrlLauncher;
class WindowManagement;

// The platform services of the run, made by the composition root (host/NativeServices) before
// the shell starts and kept for the whole run. The shell installs them once; screens reach
// them here (the file dialogs of the settings and backup screens, for instance). UI thread.
struct AppServices
{
    ConnectivityProbe *connectivity = nullptr;
    FileDialogService *fileDialogs = nullptr;
    UrlLauncher *urlLauncher = nullptr;
    DisplayGeometry *displays = nullptr;
    WindowManagement *window = nullptr;

    // The services in force; all null until install() ran.
    static const AppServices &current();
    static void install(const AppServices &services);
};
