#include "app/shell/AppInit.h"

#include "app/shell/DialogState.h"
#include "common/core/globals/AppIdentity.h"

#include <QCoreApplication>

QCoro::Task<void> init()
{
    // The host copied the executable's product version into the application version.
    AppIdentity::set(AppIdentity::forVersion(QCoreApplication::applicationVersion()));
    DialogState::registerIdentifiers();
    co_return;
}
