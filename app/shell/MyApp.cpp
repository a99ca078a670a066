#include "app/shell/MyApp.h"

#include "app/data/accounting/company/AccountingProvider.h"
#include "app/data/accounting/link/AccountingLinkKeeper.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/api/ConnexionChangeHook.h"
#include "app/data/paymentrequest/PaymentRequest.h"
#include "app/data/roads/AccountingKeysAdoption.h"
#include "app/data/roads/OwedAccountingWrites.h"
#include "app/data/settings/SettingCredentialsData.h"
#include "app/shell/AppExit.h"
#include "app/shell/AppFlags.h"
#include "app/shell/CopyRefusal.h"
#include "app/shell/DialogState.h"
#include "app/shell/HomeView.h"
#include "app/shell/MainWindow.h"
#include "app/shell/WaitingWritesNotice.h"
#include "app/shell/bars/DesktopStatusBar.h"
#include "app/shell/connection/CredentialsQuestionKeeper.h"
#include "app/shell/menu/ScreenActions.h"
#include "app/shell/window/FocusKeeper.h"
#include "app/shell/window/WindowSetup.h"
#include "common/core/database/userfileDB.h"
#include "common/core/globals/AppIdentity.h"
#include "common/core/globals/globalVar.h"
#include "common/core/i18n/GlobalTranslations.h"
#include "common/core/product/Product.h"
#include "common/desktop/frame/DesktopContainer.h"
#include "common/desktop/frame/DesktopLoadingView.h"
#include "common/desktop/frame/DesktopMenuBarView.h"
#include "common/desktop/frame/WindowsSetting.h"
#include "common/desktop/platform/ToolkitTranslations.h"
#include "common/desktop/platform/WindowManagement.h"
#include "common/desktop/windows_manager/DesktopConfigWidget.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/kit/DesktopMetrics.h"
#include "common/widgets/kit/KitTime.h"

#include <QDebug>
#include <QEvent>
#include <QLocale>

#include <exception>

MyApp::MyApp(MainWindow &window, AppServices services)
    : MyApp(window, services, Options{})
{
}

MyApp::MyApp(MainWindow &window, AppServices services, Options options)
    : _window(window)
    , _options(options)
{
    AppServices::install(services);
    // Texts are there before anything is shown: no empty caption during start-up.
    lingua.init({QStringLiteral("fr")});
    // Numbers (shown and typed) and the toolkit's own widgets follow the application's language,
    // not the system's: an English system still reads "2249,00 €".
    QLocale::setDefault(lingua.formattingLocale());
    ToolkitTranslations::installFrench();
    registerScreens();
    connectWindowEvents();
    // Dialogs open over the main window; when one closes, the menus are redrawn.
    navigatorKey.attach(&_window);
    // The keyboard is never left on nothing once a screen replaced another.
    _focusKeeper = new FocusKeeper(
        &_window, [this]() -> QWidget * { return _container ? _container->content() : nullptr; },
        this);
    connect(&DesktopConfigWidget::of(&_window), &DesktopConfigWidget::rebuildRequested, this,
            &MyApp::build, Qt::QueuedConnection);

    // The URSSAF connection of the run: no credentials or token yet, and the shell's
    // connection-change callback.
    _hook = std::make_unique<ConnexionChangeHook>(&PaymentRequest::onlineUpdate);
    ApiAccess.clientId.clear();
    ApiAccess.clientSecret.clear();
    ApiAccess.accessToken.clear();
    ApiAccess.expiration.reset();
    ApiAccess.isConnecting = false;
    ApiAccess.onConnexionChange = _hook->callback();
    // URSSAF is called only with credentials confirmed for the provider's numbers in force;
    // numbers that came without the settings' "Ok" are asked about over the window.
    ApiAccess.servedNumbers = &SettingCredentialsData::servedNumbersInForce;
    _credentialsQuestion = std::make_unique<CredentialsQuestionKeeper>(_window);

    // A file linked or readable again, by any road: every figure and list is read again once.
    // Linked after the start-up (which copies them itself), the company numbers are copied from
    // it when none is set yet, before the refresh reads the file.
    QuarvoCompta::linked = [] {
        if (AppFlags::appInitialized)
            AccountingLinkKeeper::shared().linkMade();
        AppFlags::requestRefresh();
    };
    AccountingLinkKeeper::shared().onReadable = [] { AppFlags::requestRefresh(); };
    // Another program changed tables the application reads: the home page reads the accounting
    // file's figures again (its own figures and lists read none of them).
    AccountingLinkKeeper::shared().onFileChanged = [](const QStringList &) {
        AppFlags::accountingRefreshRequested = true;
        AppFlags::shellRebuildRequested = true;
    };
    // Whose the linked file is, read once per linking: the home page says another provider's.
    AccountingProvider::forget();
    AccountingProvider::judged = [] { AppFlags::shellRebuildRequested = true; };
    AccountingLinkKeeper::shared().onFailureChanged = [] {
        AppFlags::shellRebuildRequested = true;
    };
    // What the accounting file is owed, kept by the own rows it belongs to.
    AccountingLinkKeeper::shared().owedWrites = {&OwedAccountingWrites::count,
                                                 &OwedAccountingWrites::writeAll};
    AccountingLinkKeeper::shared().keysAdoption = &AccountingKeysAdoption::run;
    OwedAccountingWrites::waitingTold =
        [window = QPointer<QWidget>(&_window)](
            const QList<OwedAccountingWrites::WaitingWrite> &waiting) {
            tellWritesWaitingForTheirFile(window, waiting);
        };

    _window.installEventFilter(this);
    _menuItems.onQuit = [window = QPointer<QWidget>(&_window)] { AppExit::request(window); };
    _statusBar = new DesktopStatusBar;
    _container = new DesktopContainer(nullptr, {}, _statusBar);
    _window.setCentralWidget(_container);

    // The three timers, in this order; they run as long as the root.
    _connection = new UrssafConnectionKeeper(ApiAccess, _options.connection, this);
    _connection->start();
    _shellTimer = new kit::KitTimer(this);
    _shellTimer->setInterval(_options.shellRebuildIntervalMs);
    connect(_shellTimer, &kit::KitTimer::timeout, this, &MyApp::shellTick);
    _shellTimer->start();
}

MyApp::~MyApp()
{
    ApiAccess.servedNumbers = nullptr;
    QuarvoCompta::linked = nullptr;
    AccountingProvider::judged = nullptr;
    AccountingLinkKeeper::shared().onReadable = nullptr;
    AccountingLinkKeeper::shared().onFileChanged = nullptr;
    AccountingLinkKeeper::shared().onFailureChanged = nullptr;
    AccountingLinkKeeper::shared().owedWrites = {};
    AccountingLinkKeeper::shared().keysAdoption = nullptr;
    OwedAccountingWrites::waitingTold = nullptr;
}

bool MyApp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &_window && event->type() == QEvent::Paint && !_windowPainted) {
        _windowPainted = true;
        _window.removeEventFilter(this);
        emit windowPainted();
    }
    return false;
}

void MyApp::start()
{
    // Before anything else: a copy that cannot have its data folder does nothing but say so.
    if (const QString refusal = CopyRefusal::claimDataFolder(); !refusal.isEmpty()) {
        _refused = true;
        _connection->stop();
        _shellTimer->stop();
        _startupFailure = refusal;
        // Placed as any run's window, at the default size: it reads no saved geometry.
        if (WindowManagement *manager = AppServices::current().window) {
            const WindowsSetting defaults;
            _setup = new WindowSetup(*manager, _window, defaults.size.toSize(), false,
                                     _options.windowSetupDelayMs, this);
            _setup->start();
        }
        CopyRefusal::show(_window, *_container, refusal);
        return;
    }
    WindowsSetting &saved = WindowsSetting::shared();
    saved.load();
    if (WindowManagement *manager = AppServices::current().window) {
        _setup = new WindowSetup(*manager, _window, saved.size.toSize(), saved.maximized,
                                 _options.windowSetupDelayMs, this);
        _setup->start();
    }
    build();
}

QWidget *MyApp::page() const
{
    return _container->content();
}

DesktopLoadingView *MyApp::loadingView() const
{
    return _loading;
}

HomeView *MyApp::homeView() const
{
    return _home;
}

void MyApp::build()
{
    if (_refused)
        return;
    if (_homePageBuilt) {
        _menuItems.set(&_window, &_menuModel);
        _container->setMenuEntries(_menuModel.toMaterialMenuBar());
        updateTitle();
    }
    if (!_initStarted) {
        _initStarted = true;
        initApp();
    }
    showPage();
    _statusBar->rebuild();
    // Popups keep the menu bar's height clear once the application has started.
    if (AppFlags::appInitialized)
        kit::menuBarHeight = DesktopMenuBarView::rowHeight;
}

void MyApp::showPage()
{
    if (!_homePageBuilt) {
        _homePageBuilt = true;
        AppFlags::homePageBuilt = true;
        // The next shell tick builds the menus and the title.
        AppFlags::shellRebuildRequested = true;
    }
    const ProgressStruc &progress = globalVar::dataInitProgress;
    if (AppFlags::appInitialized) {
        if (!_home) {
            _home = HomeViews::make(&_window);
            _container->setContent(_home);
            emit pageChanged(_home);
        }
        _home->rebuild();
        return;
    }
    if (!_loading) {
        QString title = AppIdentity::current().applicationTitle;
        if (title.isEmpty())
            title = MainWindow::applicationTitle();
        _loading = new DesktopLoadingView(title, progress.done, progress.total);
        connect(_loading, &DesktopLoadingView::retryRequested, this, &MyApp::startupRetried);
        _container->setContent(_loading);
        emit pageChanged(_loading);
    } else {
        _loading->setProgress(progress.done, progress.total);
    }
    if (!_startupFailure.isEmpty() || !_loading->failure().isEmpty())
        _loading->setFailure(_startupFailure, _startupRetry);
}

void MyApp::updateTitle()
{
    const QString title = AppIdentity::current().applicationTitle + QLatin1Char(' ') +
                          product::versionString({.longText = false});
    QString fileTitle;
    if (globalVar::userfileId != -1) {
        try {
            fileTitle = userfileDB::getTitle(globalVar::userfileId);
        } catch (const std::exception &error) {
            qDebug() << "ERROR (MyApp.build) :" << error.what();
        }
    }
    _window.setWindowTitle(globalVar::userfileId != -1 ? title + QStringLiteral(" - ") + fileTitle
                                                       : title);
}

void MyApp::incProgress()
{
    globalVar::dataInitProgress.inc();
    emit progressChanged(globalVar::dataInitProgress.done, globalVar::dataInitProgress.total);
    build();
}

void MyApp::stopStartup(const QString &message)
{
    qDebug().noquote() << "ERROR (MyApp._initApp) :" << message;
    _startupFailure = message;
    _startupRetry = false;
    build();
}

void MyApp::shellTick()
{
    // The accounting link is kept once the start-up has made its own attempt.
    if (AppFlags::appInitialized)
        AccountingLinkKeeper::shared().tick();
    _credentialsQuestion->tick();
    if (_hook->takeShellRebuildRequest())
        AppFlags::shellRebuildRequested = true;
    if (_hook->takeDashboardRefreshRequest())
        AppFlags::dashboardRefreshRequested = true;
    const bool registryChanged = DialogState::takeRegistryChange();
    if (!AppFlags::shellRebuildRequested && !registryChanged)
        return;
    AppFlags::shellRebuildRequested = false;
    build();
}

void MyApp::connectWindowEvents()
{
    WindowManagement *manager = AppServices::current().window;
    if (!manager)
        return;
    connect(manager, &WindowManagement::resized, this, [this, manager] {
        if (!AppFlags::appInitialized)
            return;
        WindowsSetting &saved = WindowsSetting::shared();
        saved.size = manager->size();
        saved.save();
    });
    connect(manager, &WindowManagement::maximized, this, [this] {
        if (!AppFlags::appInitialized)
            return;
        build();
        WindowsSetting &saved = WindowsSetting::shared();
        saved.maximized = true;
        saved.save();
    });
    connect(manager, &WindowManagement::unmaximized, this, [manager] {
        if (!AppFlags::appInitialized)
            return;
        manager->center();
        WindowsSetting &saved = WindowsSetting::shared();
        saved.maximized = false;
        saved.save();
    });
    connect(manager, &WindowManagement::restored, this, [this] {
        if (AppFlags::appInitialized)
            build();
    });
    connect(manager, &WindowManagement::focused, this, &MyApp::build);
    connect(manager, &WindowManagement::blurred, this, &MyApp::build);
    // Every close, from the window's first showing on, ends the application through AppExit:
    // left to the toolkit, a close before the window is placed would only hide it.
    manager->setPreventClose(true);
    connect(manager, &WindowManagement::closeRequested, this,
            [this] { AppExit::request(&_window); });
}
