#include "app/shell/DialogState.h"

#include "common/desktop/windows_manager/DesktopConfigWidget.h"
#include "common/desktop/windows_manager/WindowsManager.h"

#include <utility>

namespace DialogState {

void registerIdentifiers()
{
    for (const char *id : identifiers)
        WindowsManager::instance().add(QString::fromLatin1(id));
}

bool registeredDialogOpen()
{
    return WindowsManager::instance().asOpeningWindows();
}

bool takeRegistryChange()
{
    return std::exchange(WindowsManager::instance().changed, false);
}

bool dialogShown(const QWidget *context)
{
    return DesktopConfigWidget::of(context).dialogOpen;
}

} // namespace DialogState
