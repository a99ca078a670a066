#include "app/data/api/ConnexionChangeHook.h"

#include <QDebug>

#include <exception>
#include <utility>

struct ConnexionChangeHook::State
{
    Synchronisation synchronisation;
    bool synchronising = false;
    bool anotherRunWanted = false;
    bool shellRebuildRequested = false;
    bool dashboardRefreshRequested = false;
};

namespace {

QCoro::Task<void> synchroniseOnce(const std::function<QCoro::Task<bool>()> &synchronisation)
{
    try {
        if (synchronisation)
            co_await synchronisation();
    } catch (const std::exception &exception) {
        qWarning().noquote() << QStringLiteral("ConnexionChangeHook.synchronise() => ERROR: ") +
                                    QString::fromUtf8(exception.what());
    } catch (...) {
        qWarning("ConnexionChangeHook.synchronise() => ERROR: unknown exception");
    }
}

// Holds the state for as long as it runs, so the hook may go away meanwhile.
QCoro::Task<void> runSynchronisations(std::shared_ptr<ConnexionChangeHook::State> state)
{
    state->synchronising = true;
    do {
        state->anotherRunWanted = false;
        co_await synchroniseOnce(state->synchronisation);
    } while (state->anotherRunWanted);
    state->synchronising = false;
    state->dashboardRefreshRequested = true;
    state->shellRebuildRequested = true;
}

void onChange(const std::shared_ptr<ConnexionChangeHook::State> &state, bool connected)
{
    state->shellRebuildRequested = true;
    if (!connected)
        return;
    if (state->synchronising) {
        state->anotherRunWanted = true;
        return;
    }
    runSynchronisations(state);
}

} // namespace

ConnexionChangeHook::ConnexionChangeHook(Synchronisation synchronisation)
    : _state(std::make_shared<State>())
{
    _state->synchronisation = std::move(synchronisation);
}

std::function<void(bool)> ConnexionChangeHook::callback() const
{
    return [state = _state](bool connected) { onChange(state, connected); };
}

void ConnexionChangeHook::onConnexionChange(bool connected)
{
    onChange(_state, connected);
}

bool ConnexionChangeHook::isSynchronising() const
{
    return _state->synchronising;
}

bool ConnexionChangeHook::shellRebuildRequested() const
{
    return _state->shellRebuildRequested;
}

bool ConnexionChangeHook::dashboardRefreshRequested() const
{
    return _state->dashboardRefreshRequested;
}

bool ConnexionChangeHook::takeShellRebuildRequest()
{
    return std::exchange(_state->shellRebuildRequested, false);
}

bool ConnexionChangeHook::takeDashboardRefreshRequest()
{
    return std::exchange(_state->dashboardRefreshRequested, false);
}
