#include "host/NativeServices.h"

#include "app/data/KeychainSecureStore.h"
#include "app/data/platform/NetworkConnectivityProbe.h"
#include "common/desktop/platform/DesktopUrlLauncher.h"
#include "common/desktop/platform/QtDisplayGeometry.h"
#include "common/desktop/platform/QtFileDialogService.h"
#include "common/desktop/platform/WindowManagement.h"

#include <QDebug>

#include <sqlite3.h>

NativeServices::NativeServices(QWidget &window, ServiceReplacements replacements)
{
    _connectivity = replacements.connectivity ? std::move(replacements.connectivity)
                                              : std::make_unique<NetworkConnectivityProbe>();
    registered("connectivity");

    _fileDialogs = replacements.fileDialogs ? std::move(replacements.fileDialogs)
                                            : std::make_unique<QtFileDialogService>(&window);
    registered("file_dialogs");

    _secureStore = replacements.secureStore ? std::move(replacements.secureStore)
                                            : std::make_shared<KeychainSecureStore>();
    registered("secure_storage");

    registered("permissions");
    registered("printing");

    _displays = replacements.displays ? std::move(replacements.displays)
                                      : std::make_unique<QtDisplayGeometry>();
    registered("display_geometry");

    // The databases open their files later; the library is made ready once, up front.
    if (const int status = sqlite3_initialize(); status != SQLITE_OK)
        qDebug() << "ERROR (NativeServices) : SQLite initialisation failed:"
                 << sqlite3_errstr(status);
    registered("sqlite");

    _urlLauncher = replacements.urlLauncher ? std::move(replacements.urlLauncher)
                                            : std::make_unique<DesktopUrlLauncher>();
    registered("url_launcher");

    _windowManagement = std::make_unique<WindowManagement>(window);
    registered("window_management");
}

// The members are declared in registration order, so they are released in reverse.
NativeServices::~NativeServices() = default;

void NativeServices::registered(const char *name)
{
    _registered << QString::fromLatin1(name);
}
