// The screens reachable from the main menu and the buttons bar. Each screen adds one line:
//     ScreenActions::set(ScreenAction::settings, &ShowSettingDialog);
// with an opener taking the context (QPointer<QWidget>, the main window) and giving a
// QCoro::Task<void> that completes when the screen is done.

#include "app/screens/about/AboutScreen.h"
#include "app/screens/backup/DatabaseScreens.h"
#include "app/shell/menu/ScreenActions.h"

void registerScreens()
{
    ScreenActions::set(ScreenAction::databaseBackup, &DatabaseScreens::backup);
    ScreenActions::set(ScreenAction::databaseRestore, &DatabaseScreens::restore);
    ScreenActions::set(ScreenAction::databaseDelete, &DatabaseScreens::deleteAll);
    ScreenActions::set(ScreenAction::databaseRepair, &DatabaseScreens::repair);
    ScreenActions::set(ScreenAction::databaseUpdate, &DatabaseScreens::update);
    ScreenActions::set(ScreenAction::about, &AboutScreen::open);
}
