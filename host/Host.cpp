#include "host/Host.h"

#include "app/data/api/ApiAccessDatas.h"
#include "app/shell/AppExit.h"
#include "host/NativeServices.h"
#include "host/TitleBarThemeWatcher.h"
#include "host/platform/Platform.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

Host::Host(LaunchSettings settings, ServiceReplacements replacements)
    : _settings(std::move(settings))
    , _replacements(std::move(replacements))
{
    // Before the workers read: the accounting file's reads, made again at each of its saves,
    // would otherwise leave their threads' heaps larger each time.
    platform::KeepFreedMemoryBounded();
}

// The shell goes first: it drives the window and the services.
Host::~Host()
{
    _application.reset();
}

bool Host::start()
{
    const platform::Point origin = platform::initialWindowOrigin;
    const platform::Size size = platform::initialWindowSize;
    // Logical pixels, which Qt scales to the display: the frame at the origin, the content at
    // the size. On Windows the native placement below then sets the whole window in physical
    // pixels from the dpi of the monitor at the origin.
    _window.move(int(origin.x), int(origin.y));
    _window.resize(int(size.width), int(size.height));
    const auto handle = reinterpret_cast<platform::NativeWindowHandle>(_window.winId());
    if (!handle)
        return false;
    platform::PlaceWindow(handle, origin, size);
    _themeWatcher = std::make_unique<TitleBarThemeWatcher>(handle);

    _services = std::make_unique<NativeServices>(_window, std::move(_replacements));
    // The URSSAF credentials live in the platform keychain for the whole run.
    ApiAccess.secureStore = _services->secureStore();

    // Qt draws a window's first frame as soon as the event loop runs; the window appears then,
    // fully drawn, rather than empty while the application prepares it.
    QTimer::singleShot(0, &_window, [this] { revealWindow(); });
    return true;
}

MyApp &Host::startApplication(MyApp::Options options)
{
    AppServices services;
    services.connectivity = &_services->connectivity();
    services.fileDialogs = &_services->fileDialogs();
    services.urlLauncher = &_services->urlLauncher();
    services.displays = &_services->displays();
    services.window = &_services->windowManagement();
    _application = std::make_unique<MyApp>(_window, services, options);
    _application->start();
    return *_application;
}

bool Host::revealWindow()
{
    const bool wasVisible = _window.isVisible();
    _window.showNormal();
    return wasVisible;
}

void applyProductIdentity()
{
    const platform::VersionInfo info = platform::ReadVersionInfo();
    QCoreApplication::setOrganizationName(QString::fromStdString(info.companyName));
    QCoreApplication::setApplicationName(QString::fromStdString(info.productName));
    QCoreApplication::setApplicationVersion(
        QString::fromStdString(platform::VersionTextOf(info.productVersion)));
}

int runHost(int argc, char **argv, const std::function<void(Host &)> &onStarted)
{
    platform::PrepareConsole();
    const platform::ComApartment apartment;
    LaunchSettings settings{platform::CollectCommandLineArguments(argc, argv)};

    applyProductIdentity();
    ApplicationArgv applicationArgv(argc > 0 && argv[0] ? argv[0] : "quarvo_desk",
                                    settings.entryArguments);
    int code = 0;
    {
        QApplication application(applicationArgv.argc(), applicationArgv.argv());
        Q_INIT_RESOURCE(host); // the resources of a static library are not registered by themselves
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/host/quarvo_desk.png")));

        Host host(std::move(settings));
        if (!host.start())
            return 1;
        host.startApplication();
        if (onStarted)
            onStarted(host);
        code = QApplication::exec();
        AppExit::leaveWorkersBehind(code);
    }
    AppExit::teardownEnded();
    return code;
}
