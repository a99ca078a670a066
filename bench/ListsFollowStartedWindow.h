#pragma once

#include "tests/support/app/AppHarness.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>

class MainView;
class MyApp;

// The start-up benchmarks' files and window (ListsFollowStartUpBench.cpp), for the other
// benchmarks of bench_lists_follow that run over a started application.

// Requests still to send kept by an earlier release without their invoice's GUID.
constexpr int startUpKeylessRequests = 20000;
// The scale's own rows and `keyless` requests without their invoice's GUID.
QString startUpOwnScript(int scale, int keyless = startUpKeylessRequests);
// The scale's accounting file with the provider's company, made once.
QString startUpAccountingFile(int scale);

// What one adoption cost the interface thread, from its start to its end.
struct AdoptionTimes
{
    double totalMs = 0;
    double cpuMs = 0;
    double waitMs = 0;
    double busyMs = 0;
    int adopted = 0;
    int lookedUp = 0;
};

// One adoption as the keeper runs it, watched.
QCoro::Task<AdoptionTimes> watchedAdoption();

// The whole application started over a copy of the scale's files, up to the keeper's
// adoption or until its home page has settled.
class StartedWindow
{
public:
    // `moreScript` runs on the own database after the scale's rows; with `credentials`, URSSAF
    // credentials are stored and confirmed for the file's numbers.
    StartedWindow(int scale, const QString &accountingCopy, int keyless = startUpKeylessRequests,
                  const QString &moreScript = {}, bool credentials = false);
    ~StartedWindow();

    // Starts the application; the keeper's adoption, once the dashboard's first refresh is
    // over, runs `adoption`; waits until it has ended. False when it never ran.
    bool startUntilAdopted(const std::function<QCoro::Task<AdoptionTimes>()> &adoption);
    QString folder() const { return _harness->folder(); }
    AppHarness &harness() { return *_harness; }
    // The dashboard has ended its first refresh and no other runs.
    bool settled();

    // Starts the application, the keeper running its adoption as the application has it run,
    // and waits until the adoption has ended, the home page has settled and `alsoDone` (when
    // given) holds. The dashboard then; none when it never settled.
    MainView *startUntilSettled(const std::function<bool()> &alsoDone = {});
    // The home page has ended a refresh, none runs nor is asked for, and every panel caught up.
    static bool homeSettled(MainView &dashboard);

    AdoptionTimes times;

private:
    static bool dashboardSettled(MyApp &app);

    std::unique_ptr<AppHarness> _harness;
};
