#include "app/shell/AppInit.h"

#include "app/shell/DialogState.h"
#include "common/core/globals/AppIdentity.h"
#include "common/widgets/dialogs/Dialogs.h"

#include <QCoreApplication>

QCoro::Task<void> init()
{
    // The host copied the executable's product version into the application version.
    AppIdentity::set(AppIdentity::forVersion(QCoreApplication::applicationVersion()));
    Dialogs::setApplicationTitle(AppIdentity::current().applicationTitle);
    DialogState::registerIdentifiers();
    co_return;
}
