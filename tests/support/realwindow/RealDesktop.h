#pragma once

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A desktop of the test's own where the application runs in real windows: an X server (Xvfb, on
// a display number it picks among the free ones), a D-Bus session holding a keyring and the
// accessibility bus (AT-SPI), and a window manager (openbox), started as the desktop session
// of a user would. What offscreen tests cannot show is seen there: the window manager's
// activation and close, the platform's file dialogs, what assistive technologies see and do.
// The programs it starts are ended, by their own ids, when it goes. UI thread of the test.
class RealDesktop
{
public:
    explicit RealDesktop(QSize screen = QSize(1366, 768));
    ~RealDesktop();
    RealDesktop(const RealDesktop &) = delete;
    RealDesktop &operator=(const RealDesktop &) = delete;

    // Starts the session; false with the reason in `error` when a piece is missing or fails
    // (scripts/install-deps installs them).
    bool start(QString *error);

    QSize screenSize() const { return _screen; }
    QString home() const { return _home.path(); }
    // What a program shown on this desktop runs with: its display, its session bus, its home.
    QProcessEnvironment environment() const;

    // Runs a desktop tool (xdotool, wmctrl, xprop, ...) on this desktop and waits for it; its
    // standard output, or nothing when it failed.
    std::optional<QString> tool(const QString &program, const QStringList &arguments) const;

    // Presses keys one after the other (xdotool names: "Tab", "shift+Tab", "alt+F4"), as the
    // keyboard does, to the window that has the keyboard.
    void keys(const QStringList &names) const;
    void type(const QString &text) const;
    // Clicks (`count` times, as a double click when 2) at a point of the screen.
    void click(QPoint at, int count = 1) const;

    // The title and the id of the active window ("" and 0 when none).
    QString activeWindowTitle() const;
    quint64 activeWindow() const;
    // The whole screen as it shows now.
    QImage screenshot() const;

    // Starts a program of another vendor on the desktop (a window of its own, beside the
    // application), ended by endOthers or with the desktop.
    bool startOther(const QString &program, const QStringList &arguments);
    void endOthers();

    // Waits until `done` holds (true) or `timeoutMs` has passed (false), looking every 50 ms.
    static bool waitUntil(const std::function<bool()> &done, int timeoutMs = 20000);

private:
    bool launch(const QString &program, const QStringList &arguments, QString *error,
                const QByteArray &input = {}, bool readsOutput = false);
    void stop();
    // The end of what `program` printed, for a failure's message.
    QString logOf(const QString &program) const;

    QSize _screen;
    QTemporaryDir _home;
    QString _display;
    QString _bus;
    std::vector<std::unique_ptr<QProcess>> _programs;
    std::vector<std::unique_ptr<QProcess>> _others;
};

// The application under test in a real window of the desktop, started from a folder of its
// own (its data folder there) as the user starts it, with the accessibility bus on.
class RealApp
{
public:
    // The program run: the application's own build, or the one QUARVO_REAL_WINDOW_APP names
    // (to look at another build of it).
    static QString program();

    // Runs `program` with `arguments` (another build of the application, or a test's host of
    // it) in place of program().
    RealApp(RealDesktop &desktop, QString folder, QString program = RealApp::program(),
            QStringList arguments = {});
    ~RealApp();
    RealApp(const RealApp &) = delete;
    RealApp &operator=(const RealApp &) = delete;

    // Starts it and waits until its main window is shown, placed and answers the accessibility
    // bus; with `shell`, until its menus are there too (the start-up has built them).
    bool start(QString *error, bool shell = true);
    qint64 pid() const;
    bool isRunning();
    // Waits for its end; its exit code, or -1 when it did not end within `timeoutMs`.
    int waitForExit(int timeoutMs = 20000);
    // Ends it when it still runs.
    void end();
    // What it printed.
    QString output() const;

    // What assistive technologies see (accessibility.py tells the shapes of the answers).
    QJsonObject focus();
    // `within`: only in the top-level object (the main window, a dialog) whose name starts so
    // ("role:dialog": the first dialog).
    QJsonObject find(const QString &role, const QString &name, const QString &within = {});
    bool act(const QString &role, const QString &name, const QString &action);
    // The states of the first object with that role and name, shown or not ("enabled",
    // "sensitive", ...: accessibility.py); empty when there is none.
    QStringList states(const QString &role, const QString &name);
    QString text(const QString &role, const QString &name);
    QJsonArray accessibleWindows();
    // The events it sent to assistive technologies since the last call (focus moves, states
    // checked, selected or shown, names changed), oldest first: {"type", "detail", "role",
    // "name"}, a focus move with the "description" its object had as the event came; and the
    // object of the last focus event ({"role", "name", "description"}, empty when none).
    QJsonArray events();
    QJsonObject lastFocusEvent();
    // The centre of what `find` finds (a null point when nothing).
    QPoint centreOf(const QString &role, const QString &name, const QString &within = {});

    // Its windows that the window manager lists (ids and titles, the main window first), and the
    // frame (title bar and borders included) of the first one whose title starts with `title`.
    QList<quint64> windows() const;
    QStringList windowTitles() const;
    std::optional<QRect> frameOf(const QString &title) const;
    // How many windows of it are shown now (popups included).
    int shownWindows() const;

    // The window manager's close of its window titled `title` (as its close button asks).
    void closeWindow(const QString &title) const;

private:
    QJsonValue ask(const QString &request);
    QString logFile() const;
    QList<QPair<quint64, QString>> listed() const;
    std::optional<QString> windowIdOf(const QString &title) const;

    RealDesktop &_desktop;
    QString _folder;
    QString _program;
    QStringList _arguments;
    QProcess _process;
    QProcess _accessibility;
};
