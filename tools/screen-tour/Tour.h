#pragma once

#include <QDir>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>

class AppHarness;
class MainWindow;
class MyApp;

// What a stop of the tour works with: the running application and its stand-ins.
struct TourScene
{
    AppHarness &harness;
    MyApp &app;
    MainWindow &window;
};

// One screen in one state, written as <name>.png.
struct TourStop
{
    QString name;
    // Brings the application to the state (open a menu, a dialog...). May be empty.
    std::function<void(TourScene &)> enter;
    // The state is reached; polled until true or `timeoutMs` has passed.
    std::function<bool(TourScene &)> ready;
    // Puts things back for the next stop (close what `enter` opened). May be empty.
    std::function<void(TourScene &)> leave;
    // What `leave` put back is back (the next stop builds on it); polled as `ready`. May be
    // empty.
    std::function<bool(TourScene &)> restored;
    // How far the work the stop waits for has gone (rows written...): while it moves, the wait
    // goes on past `timeoutMs`, which then counts from its last move. May be empty.
    std::function<qint64(TourScene &)> progress;
    int timeoutMs = 10000;
};

// Drives the real application through a list of stops and writes one PNG per stop: the main
// window with every popup menu and dialog shown over it, as the user sees them, at the window
// size the tour is for (a picture of another size is a failure).
class Tour
{
public:
    Tour(QDir output, QSize windowSize);

    void add(TourStop stop);

    // Runs every stop in order. Gives the number of PNG files written; a stop whose state is
    // not reached in time is reported on stderr and skipped.
    QCoro::Task<int> run(TourScene scene);
    QStringList failures() const { return _failures; }

    // The window and the popups and dialogs over it, composed as on screen.
    static QImage shoot(MainWindow &window);
    // The buttons of the dialogs shown whose text is clipped: cut by what holds them, or given
    // less room than their size hint asks for; one line each.
    static QStringList clippedButtons();

private:
    // Polls `done` every 20 ms until it holds or `timeoutMs` has passed since the start or since
    // `progress` last moved; gives whether it held.
    static QCoro::Task<bool> poll(const std::function<bool(TourScene &)> &done, TourScene &scene,
                                  int timeoutMs,
                                  const std::function<qint64(TourScene &)> &progress = {});

    QDir _output;
    QSize _windowSize;
    QList<TourStop> _stops;
    QStringList _failures;
};

// The shell's screens: loading view, main window disconnected and connected, each menu open.
// Later screens add theirs beside it (add<Screen>Stops).
void addShellStops(Tour &tour);
// The settings and credentials dialogs, the JSON viewer and the not-connected message.
void addSettingsStops(Tour &tour);
// The customer registration road (CustomerStops.cpp).
void addCustomerStops(Tour &tour);
// The payment request road: the list, the detail view, the send messages, the edit dialog and
// the invoice list.
void addPaymentRequestStops(Tour &tour);
// The dashboard's states and charts' tooltips; the URSSAF search dialog's states.
void addDashboardStops(Tour &tour);
void addSearchStops(Tour &tour);
// The backup, restore, delete-all and maintenance screens, the about box and its update
// indicator's states.
void addBackupStops(Tour &tour);
// The keyboard focus on the controls whose ring is easily lost ("...-focused").
void addFocusStops(Tour &tour);
