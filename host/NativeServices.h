#pragma once

#include <QStringList>

#include <memory>

class ConnectivityProbe;
class DisplayGeometry;
class FileDialogService;
class QWidget;
class SecureStore;
class UrlLauncher;
class WindowManagement;

// The composition root of the platform services the application uses. The constructor
// creates them in a fixed order (connectivity, file dialogs, secure storage, permissions,
// printing, display geometry, SQLite, URL launcher, window management); the destructor
// releases them in reverse. Permissions and printing are not used and have nothing to create.
class NativeServices
{
public:
    // `window` is the application's top-level window; it must outlive this object.
    explicit NativeServices(QWidget &window);
    ~NativeServices();
    NativeServices(const NativeServices &) = delete;
    NativeServices &operator=(const NativeServices &) = delete;

    ConnectivityProbe &connectivity() { return *_connectivity; }
    FileDialogService &fileDialogs() { return *_fileDialogs; }
    // Shared with the URSSAF access record, which keeps the credentials in it.
    std::shared_ptr<SecureStore> secureStore() const { return _secureStore; }
    DisplayGeometry &displays() { return *_displays; }
    UrlLauncher &urlLauncher() { return *_urlLauncher; }
    WindowManagement &windowManagement() { return *_windowManagement; }

    // The services' names in the order they were registered.
    const QStringList &registrationOrder() const { return _registered; }

private:
    void registered(const char *name);

    QStringList _registered;
    std::unique_ptr<ConnectivityProbe> _connectivity;
    std::unique_ptr<FileDialogService> _fileDialogs;
    std::shared_ptr<SecureStore> _secureStore;
    std::unique_ptr<DisplayGeometry> _displays;
    std::unique_ptr<UrlLauncher> _urlLauncher;
    std::unique_ptr<WindowManagement> _windowManagement;
};
