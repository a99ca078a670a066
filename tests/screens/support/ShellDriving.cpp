/*
 * Answers questions about the running application's shell from its state at the moment of the
 * call, so the functions suit a polling wait. shellConnected() builds on shellShown() and tests it
 * first, so the session is not checked before the window is up.
 */
#include "tests/screens/support/ShellDriving.h"

#include "app/data/api/ApiAccessDatas.h"
#include "app/shell/MyApp.h"
#include "common/desktop/frame/DesktopContainer.h"
#include "common/desktop/frame/DesktopMenuBarView.h"
#include "host/Host.h"

#include <QAction>
#include <QMenu>

QAction *menuEntry(MyApp &app, int menu, const QString &label)
{
    QMenu *shown = app.container()->menuBar()->menuAt(menu);
    // An index without a menu gives a null `shown`; the empty list then skips the loop and the
    // result is null.
    for (QAction *action : shown ? shown->actions() : QList<QAction *>()) {
        if (action->text() == label)
            return action;
    }
    return nullptr;
}

bool shellShown(AppHarness &harness, MyApp &app)
{
    return AppFlags::appInitialized && app.menuModel().items.size() == 4 &&
           harness.host().window().isVisible();
}

bool shellConnected(AppHarness &harness, MyApp &app)
{
    return shellShown(harness, app) && ApiAccess.checkConnexion() &&
           !AppFlags::shellRebuildRequested;
}
