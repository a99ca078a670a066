#include "app/shell/CopyRefusal.h"

#include "app/shell/AppExit.h"
#include "app/shell/MainWindow.h"
#include "common/core/database/DataFolderLock.h"
#include "common/core/storage/PrivateFiles.h"
#include "common/core/storage/pathUtils.h"
#include "common/desktop/frame/DesktopContainer.h"
#include "common/desktop/frame/DesktopLoadingView.h"
#include "common/widgets/dialogs/Dialogs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>

QString CopyRefusal::claimDataFolder()
{
    // The data folder as the start-up finds it, without its trace in the preferences: a
    // refused copy writes none.
    const QString root =
        pathUtils::chooseDataRoot(pathUtils::appPath(), pathUtils::applicationSupportDirectory());
    const QString appdatas = root + QDir::separator() + QStringLiteral("appdatas");
    // A folder that cannot be made is told by the start-up, which names it.
    if (!PrivateFiles::makeFolder(appdatas))
        return {};
    DataFolderLock::Outcome outcome = DataFolderLock::take(appdatas);
    // A copy whose window was just closed may still be ending: it lets the folder go within a
    // moment, and this one then starts instead of pointing to a window that is gone.
    QElapsedTimer waited;
    waited.start();
    while (outcome == DataFolderLock::Outcome::heldElsewhere &&
           waited.elapsed() < endingCopyWait.count()) {
        QThread::msleep(50);
        outcome = DataFolderLock::take(appdatas);
    }
    if (outcome == DataFolderLock::Outcome::taken)
        return {};
    return DataFolderLock::message(outcome, appdatas);
}

void CopyRefusal::show(QWidget &window, DesktopContainer &container, const QString &reason)
{
    auto *page = new DesktopLoadingView(MainWindow::applicationTitle(), 0, 0);
    page->setFailure(reason);
    container.setContent(page);
    window.setWindowTitle(MainWindow::applicationTitle());
    const ShowInformationOptions message{.dismissible = false,
                                         .messageText = reason,
                                         .title = title(),
                                         .type = dialogInformations::error};
    Dialogs::openInformation(
        &window, message,
        [window = QPointer<QWidget>(&window)](const dialogReturn &) { AppExit::request(window); });
}

QString CopyRefusal::title()
{
    return QStringLiteral("Démarrage impossible");
}
