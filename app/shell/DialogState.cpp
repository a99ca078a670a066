#include "app/shell/DialogState.h"

// PENDING-DIALOGS: WindowsManager and DesktopConfigWidget once the dialogs land.
namespace DialogState {

void registerIdentifiers()
{
}

bool registeredDialogOpen()
{
    return false;
}

bool takeRegistryChange()
{
    return false;
}

bool dialogShown(const QWidget *)
{
    return false;
}

} // namespace DialogState
