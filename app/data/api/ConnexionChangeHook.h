#pragma once

#include <QCoroTask>

#include <functional>
#include <memory>

// What a change of the URSSAF connection asks of the shell. `callback()` is given to
// `ApiAccess` as its `onConnexionChange`. On every call the shell is asked to rebuild its
// menus, buttons bar and status bar; on a call with true the status synchronisation is
// started without waiting for it, and once it has ended the dashboard is asked to refresh and
// the shell to rebuild again. At most one synchronisation runs at a time: a connection made
// while one runs is served by one more run after it. The shell's timer reads and clears the
// request flags. Nothing here throws; a failing synchronisation is written to the diagnostic
// output and still ends with the requests.
class ConnexionChangeHook
{
public:
    // The status synchronisation; its result is not used.
    using Synchronisation = std::function<QCoro::Task<bool>()>;

    explicit ConnexionChangeHook(Synchronisation synchronisation);

    // The connection-change callback. It stays valid after the hook is destroyed (a running
    // synchronisation then ends without anyone reading its requests).
    std::function<void(bool)> callback() const;
    void onConnexionChange(bool connected);

    bool isSynchronising() const;
    bool shellRebuildRequested() const;
    bool dashboardRefreshRequested() const;
    // Give the flag and clear it.
    bool takeShellRebuildRequest();
    bool takeDashboardRefreshRequest();

    // Shared with the callback and with a running synchronisation; defined in the .cpp.
    struct State;

private:
    std::shared_ptr<State> _state;
};
