/*
 * Holds one opener per screen in a single table, which registration fills and which both the
 * enablement check and the opening of a screen read.
 */
#include "app/shell/menu/ScreenActions.h"

#include "app/shell/OpenRoutes.h"

#include <QHash>

namespace {

QHash<ScreenAction, ScreenOpener> &openers()
{
    static QHash<ScreenAction, ScreenOpener> table;
    return table;
}

} // namespace

void ScreenActions::set(ScreenAction action, ScreenOpener opener)
{
    // An empty opener removes the entry, so wired() only has to test for presence.
    if (opener)
        openers().insert(action, std::move(opener));
    else
        openers().remove(action);
}

void ScreenActions::clear(ScreenAction action)
{
    openers().remove(action);
}

bool ScreenActions::wired(ScreenAction action)
{
    return openers().contains(action);
}

bool ScreenActions::closesOpenRoutesFirst(ScreenAction action)
{
    return action != ScreenAction::databaseRestore && action != ScreenAction::databaseDelete;
}

QCoro::Task<void> ScreenActions::open(ScreenAction action, QPointer<QWidget> context)
{
    // A copy: registering again while the screen is open must not pull the opener away.
    const ScreenOpener opener = openers().value(action);
    if (!opener || !context)
        co_return;
    // Done after the guard above, so asking for a screen without an opener leaves the open dialogs
    // alone.
    if (closesOpenRoutesFirst(action))
        closeOpenRoutes();
    co_await opener(context);
}
