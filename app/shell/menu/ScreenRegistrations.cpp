// The screens reachable from the main menu and the buttons bar. Each screen adds one line:
//     ScreenActions::set(ScreenAction::settings, &ShowSettingDialog);
// with an opener taking the context (QPointer<QWidget>, the main window) and giving a
// QCoro::Task<void> that completes when the screen is done.

#include "app/screens/customer/list/ShowQuarvoComptaCustomerListDialog.h"
#include "app/shell/menu/ScreenActions.h"

void registerScreens()
{
    ScreenActions::set(ScreenAction::customerList, &openCustomerListScreen);
}
