// The screens reachable from the main menu and the buttons bar. Each screen adds one line:
//     ScreenActions::set(ScreenAction::settings, &ShowSettingDialog);
// with an opener taking the context (QPointer<QWidget>, the main window) and giving a
// QCoro::Task<void> that completes when the screen is done.

#include "app/shell/menu/ScreenActions.h"

void registerScreens()
{
    // No screen is wired yet: their menu entries and buttons stay disabled.
}
