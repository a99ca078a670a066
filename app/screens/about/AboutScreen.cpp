#include "app/screens/about/AboutScreen.h"

#include "app/data/api/ApiAccessDatas.h"
#include "app/screens/about/ShowAboutForm.h"
#include "app/shell/AppFlags.h"
#include "app/shell/AppServices.h"
#include "app/shell/Internet.h"
#include "common/core/globals/AppIdentity.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/versioning/ProductVersioning.h"
#include "common/versioning/ProductVersioningSettings.h"

namespace {

bool settingsRead = false;

// The update check's environment from the running application.
void configureUpdateCheck()
{
    const AppIdentity &identity = AppIdentity::current();
    ProductVersioningEnvironment &environment = ProductVersioning::environment();
    environment.connectivity = AppServices::current().connectivity;
    environment.openUrl = [](const QUrl &url) {
        Internet::launchUrl(url, navigatorKey.currentContext());
    };
    environment.applicationAlias = identity.applicationAlias;
    environment.runningVersion = identity.versionNumber;
}

} // namespace

QCoro::Task<void> AboutScreen::open(QPointer<QWidget> context)
{
    if (!context || aboutFormOpen())
        co_return;
    configureUpdateCheck();
    if (!settingsRead && ApiAccess.secureStore) {
        settingsRead = true;
        co_await ProductVersioningSettings::load(*ApiAccess.secureStore);
        if (!context)
            co_return;
    }
    const AppIdentity &identity = AppIdentity::current();
    co_await ShowAboutForm(context, {.applicationTitle = identity.applicationTitle,
                                     .twoLineTitle = identity.twoLineTitle,
                                     .appInitialized = AppFlags::appInitialized,
                                     .homePageBuilt = AppFlags::homePageBuilt});
}

void AboutScreen::reset()
{
    settingsRead = false;
    ProductVersioning::reset();
    ProductVersioningSettings::set({});
}
