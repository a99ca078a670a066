#include "app/screens/about/ShowAboutForm.h"

#include "common/core/globals/AppStore.h"
#include "common/core/product/Product.h"
#include "common/core/storage/pathUtils.h"
#include "common/desktop/frame/DesktopMenuBar.h"
#include "common/desktop/modal/CustomModalForm.h"
#include "common/desktop/windows_manager/DesktopConfigWidget.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/versioning/ProductVersioningSettings.h"

#include <QDate>
#include <QDir>
#include <QPointer>

namespace {

bool &openFlag()
{
    static bool open = false;
    return open;
}

} // namespace

// The picture lives in the static library's resources, registered on first use (outside any
// namespace: the macro declares the registration function where it stands).
static void registerPicture()
{
    Q_INIT_RESOURCE(about);
}

bool aboutFormOpen()
{
    return openFlag();
}

QCoro::Task<void> ShowAboutForm(QWidget *context, AboutFormOptions options)
{
    if (openFlag())
        co_return;
    openFlag() = true;
    registerPicture();

    const QPointer<QWidget> caller(context);
    DesktopConfigWidget::openDialog(context);
    auto *content = new AboutFormContent({
        .applicationTitle = options.applicationTitle,
        .twoLineTitle = options.twoLineTitle,
        .version = product::versionString({.longForm = true, .showText = false}),
        .updateMayCheck = options.homePageBuilt,
        // Without an update service there is nothing to check: no indicator, as in a store
        // install.
        .updateShown = options.appInitialized && AppStore::no() &&
                       ProductVersioningSettings::current().isComplete(),
        .installationFolder = QDir::toNativeSeparators(pathUtils::appPath()),
        .dataFolder = QDir::toNativeSeparators(pathUtils::dataPath()),
        .year = QDate::currentDate().year(),
    });
    auto *form = new CustomModalForm(content, QMargins(0, 5, 0, 5));
    // Named as the menu entry that opens it.
    form->setWindowTitle(labelOf(DesktopMenuBarItemTypes::about));
    if (ModalRoute *route = CustomModalForm::open(form))
        co_await route->completion();

    openFlag() = false;
    if (caller)
        DesktopConfigWidget::closeDialog(caller);
}
