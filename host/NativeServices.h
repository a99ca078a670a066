#pragma once

#include "common/core/platform/ConnectivityProbe.h"
#include "common/core/platform/DisplayGeometry.h"
#include "common/core/platform/FileDialogService.h"
#include "common/core/platform/SecureStore.h"
#include "common/core/platform/UrlLauncher.h"

#include <QStringList>

#include <memory>

class QWidget;
class WindowManagement;

// Services given in place of the platform's own, for tests and review tools that start the
// real application (a connectivity the test sets, a keychain in memory, a URL launcher that
// records). A service left empty is the platform's.
struct ServiceReplacements
{
    std::unique_ptr<ConnectivityProbe> connectivity;
    std::unique_ptr<FileDialogService> fileDialogs;
    std::shared_ptr<SecureStore> secureStore;
    std::unique_ptr<DisplayGeometry> displays;
    std::unique_ptr<UrlLauncher> urlLauncher;
};

// The composition root of the platform services the application uses. The constructor
// creates them in a fixed order (connectivity, file dialogs, secure storage, permissions,
// printing, display geometry, SQLite, URL launcher, window management); the destructor
// releases them in reverse. Permissions and printing are not used and have nothing to create.
class NativeServices
{
public:
    // `window` is the application's top-level window; it must outlive this object.
    explicit NativeServices(QWidget &window, ServiceReplacements replacements = {});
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
