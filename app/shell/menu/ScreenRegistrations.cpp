// Every screen reachable from the main menu or the buttons bar adds one line here:
//     ScreenActions::set(ScreenAction::settings, [](QPointer<QWidget> context) -> QCoro::Task<void> {
//         co_await ShowSettingDialog(context);
//     });

#include "app/shell/menu/ScreenActions.h"

void registerScreens()
{
}
