#pragma once

#include "app/shell/AppServices.h"
#include "app/shell/connection/UrssafConnectionKeeper.h"
#include "app/shell/menu/MenuBarItems.h"
#include "common/desktop/frame/DesktopMenuBar.h"

#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <memory>

class ConnexionChangeHook;
class CredentialsQuestionKeeper;
class DesktopContainer;
class DesktopLoadingView;
class DesktopStatusBar;
class FocusKeeper;
class HomeView;
class MainWindow;
class WindowSetup;
namespace kit {
class KitTimer;
}

// The application's root: the start of the main window, the one-time start-up sequence with
// its progress, the loading view and then the home page inside the desktop frame, the menus
// and status bar, the URSSAF connection kept in the background, the reaction to window events
// and the end of the process.
//
// start() plays the entry function: it loads the saved window geometry, prepares the window
// and builds the root, whose first build starts the start-up sequence (9 steps in the
// progress count; the home page replaces the loading view at 5 of 9). Three periodic timers
// run from construction to the end: auto-connect (500 ms) and connectivity watchdog (1 s),
// both in UrssafConnectionKeeper, and the shell rebuild (500 ms), which rebuilds the menus,
// the window title, the status bar and the home page when a rebuild was requested or a dialog
// opened or closed. UI thread only; one instance per run.
class MyApp : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        int shellRebuildIntervalMs = 500;
        int windowSetupDelayMs = 300;
        UrssafConnectionKeeper::Options connection;
    };

    // The progress total of the start-up sequence.
    static constexpr double progressTotal = 9;

    MyApp(MainWindow &window, AppServices services, Options options);
    explicit MyApp(MainWindow &window, AppServices services);
    ~MyApp() override;

    void start();
    // Rebuilds the root: menus and window title (once the home page was first built), the
    // page (loading view or home page) and the status bar.
    void build();

    MainWindow &window() { return _window; }
    DesktopContainer *container() const { return _container; }
    const DesktopMenuBar &menuModel() const { return _menuModel; }
    DesktopStatusBar *statusBar() const { return _statusBar; }
    // The page shown now: the loading view or the home page.
    QWidget *page() const;
    DesktopLoadingView *loadingView() const;
    HomeView *homeView() const;
    UrssafConnectionKeeper &connection() { return *_connection; }
    WindowSetup *windowSetup() const { return _setup; }
    // The start-up sequence stopped on this failure (shown by the loading view); empty when none.
    QString startupFailure() const { return _startupFailure; }

signals:
    // The start-up progress moved.
    void progressChanged(double done, double total);
    // Another page took the frame's content (the loading view, then the home page).
    void pageChanged(QWidget *page);
    // The start-up sequence has finished.
    void initialized();
    // The main window painted its first frame.
    void windowPainted();
    // "Réessayer" of the loading view was pressed.
    void startupRetried();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<void> initApp();
    // Tells that the start-up undid a restore the last run left unfinished.
    QCoro::Task<void> tellRestoreUndone();
    // One start-up step ended: progress + 1 and a rebuild.
    void incProgress();
    void stopStartup(const QString &message);
    // Shows `message` with "Réessayer" and waits for it; false when the application went
    // meanwhile.
    QCoro::Task<bool> offerRetry(QString message);
    // The own database read first, then its tables made, the restore a last run left unfinished
    // undone, the log mode of an unfinished backup left: a file another program holds is
    // waited for off this thread and told with "Réessayer" until it is free. False when the
    // start-up stopped (told) or the application went.
    QCoro::Task<bool> openOwnDatabase(bool &restoreUndone);
    void showPage();
    void updateTitle();
    void shellTick();
    void connectWindowEvents();

    MainWindow &_window;
    Options _options;
    std::unique_ptr<ConnexionChangeHook> _hook;
    std::unique_ptr<CredentialsQuestionKeeper> _credentialsQuestion;
    FocusKeeper *_focusKeeper = nullptr;
    UrssafConnectionKeeper *_connection = nullptr;
    kit::KitTimer *_shellTimer = nullptr;
    DesktopMenuBar _menuModel;
    MenuBarItems _menuItems;
    DesktopContainer *_container = nullptr;
    DesktopStatusBar *_statusBar = nullptr;
    QPointer<DesktopLoadingView> _loading;
    QPointer<HomeView> _home;
    WindowSetup *_setup = nullptr;
    bool _windowPainted = false;
    bool _initStarted = false;
    bool _homePageBuilt = false;
    // Another copy holds the data folder: nothing is built or started.
    bool _refused = false;
    QString _startupFailure;
    // The failure shown can be retried ("Réessayer").
    bool _startupRetry = false;
};
