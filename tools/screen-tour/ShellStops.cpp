// The desktop shell's screens: the loading view, the main window without and with the URSSAF
// connection, and each menu of the menu bar open.

#include "Tour.h"

#include "app/data/api/ApiAccessDatas.h"
#include "app/data/settings/SettingData.h"
#include "app/shell/AppFlags.h"
#include "app/shell/HomeView.h"
#include "app/shell/Internet.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MyApp.h"
#include "app/shell/bars/DesktopStatusBar.h"
#include "app/shell/menu/MenuBarItems.h"
#include "common/desktop/frame/DesktopContainer.h"
#include "common/desktop/frame/DesktopLoadingView.h"
#include "common/desktop/frame/DesktopMenuBarView.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "tests/support/app/AppHarness.h"
#include "tests/support/app/HarnessSecureStore.h"

#include <QAction>
#include <QMenu>

namespace {

// This serves as the ready test of the first stop after the loading view. The four menu entries it
// waits for are the ones the later menu stops open by index 0 to 3, so a menu added or removed has
// to be matched here and in those indexes.
bool homeShown(TourScene &scene)
{
    return AppFlags::appInitialized && scene.app.homeView() &&
           scene.app.menuModel().items.size() == 4 && scene.window.isVisible();
}

QMenu *topMenu(TourScene &scene, int index)
{
    // Looked up afresh on each call rather than kept in the stops, and the result is tested for
    // null before use.
    return scene.app.container()->menuBar()->menuAt(index);
}

// A stop with the top-level menu `index` open (and, when `submenu` >= 0, that entry's submenu).
TourStop menuStop(const QString &name, int index, int submenu = -1)
{
    // The lambdas capture the two indexes by value because the stop is stored in the tour and run
    // long after this function has returned.
    return {.name = name,
            .enter =
                [index, submenu](TourScene &scene) {
                    DesktopMenuBarView *bar = scene.app.container()->menuBar();
                    // value() gives a null action for an index out of range, where at() would
                    // assert.
                    bar->setActiveAction(bar->actions().value(index));
                    if (submenu < 0)
                        return;
                    QMenu *menu = topMenu(scene, index);
                    if (menu && submenu < menu->actions().size()) {
                        QAction *entry = menu->actions().at(submenu);
                        // Makes the entry the active one first, so that the picture shows it
                        // highlighted beside its submenu. The submenu is then placed at the
                        // entry's top right corner, turned into global coordinates as popup()
                        // expects.
                        menu->setActiveAction(entry);
                        if (entry->menu())
                            entry->menu()->popup(
                                menu->mapToGlobal(menu->actionGeometry(entry).topRight()));
                    }
                },
            .ready =
                [index, submenu](TourScene &scene) {
                    QMenu *menu = topMenu(scene, index);
                    if (!menu || !menu->isVisible())
                        return false;
                    // Without a submenu asked for, the visible top-level menu is enough.
                    if (submenu < 0)
                        return true;
                    QMenu *sub = menu->actions().value(submenu)->menu();
                    return sub && sub->isVisible();
                },
            .leave =
                [index](TourScene &scene) {
                    if (QMenu *menu = topMenu(scene, index))
                        menu->close();
                }};
}

} // namespace

// The stops run in the order they are added and lean on each other: the first holds the start-up,
// its leave step lets it go on, and the credentials set for shell-08 stay in force for what
// follows.
void addShellStops(Tour &tour)
{
    // The start-up waits at its credentials step while this is taken.
    tour.add({.name = QStringLiteral("shell-01-loading"),
              .ready =
                  [](TourScene &scene) {
                      // A pending read proves that the start-up has come to the keychain and is
                      // held there. It relies on holdReads being set before the harness starts, as
                      // tourAt does in main.cpp.
                      return scene.app.loadingView() && scene.window.isVisible() &&
                             scene.harness.keychain().pendingReads() > 0;
                  },
              .leave = [](TourScene &scene) { scene.harness.keychain().release(); }});
    // There is no enter step: releasing the keychain at the end of the previous stop is what
    // brings the main window up.
    tour.add({.name = QStringLiteral("shell-02-main-disconnected"), .ready = homeShown});
    tour.add(menuStop(QStringLiteral("shell-03-menu-fichier"), 0));
    tour.add(menuStop(QStringLiteral("shell-04-menu-fonctions"), 1));
    tour.add(menuStop(QStringLiteral("shell-05-menu-outils"), 2));
    // Index 2 is the same menu as in the stop before, and 0 its first entry, whose submenu is
    // opened too.
    tour.add(menuStop(QStringLiteral("shell-06-menu-outils-base-de-donnees"), 2, 0));
    tour.add(menuStop(QStringLiteral("shell-07-menu-aide"), 3));
    // The credentials given as the credentials dialog does: the auto-connect takes a token.
    tour.add({.name = QStringLiteral("shell-08-main-connected"),
              .enter =
                  [](TourScene &) {
                      // No leave step clears these again, so the stops added afterwards start with
                      // credentials present.
                      ApiAccess.clientId = QStringLiteral("test-client-id");
                      ApiAccess.clientSecret = QStringLiteral("test-client-secret");
                      SettingCredentialsData::confirmNumbersInForce();
                  },
              .ready =
                  [](TourScene &scene) {
                      // The status bar is checked as well as the token, so the picture is not
                      // taken before the text has caught up with the connection.
                      return ApiAccess.checkConnexion() &&
                             scene.app.statusBar()->connectionText() ==
                                 QStringLiteral("Connecté à l'Urssaf");
                  }});
    // "Mise à jour du statut des demandes" ends with its information dialog.
    tour.add({.name = QStringLiteral("shell-09-status-updated"),
              .enter = [](TourScene &scene) { MenuBarItems::statusUpdate(&scene.window); },
              .ready = [](TourScene &) { return ModalRoute::top() != nullptr; },
              .leave = [](TourScene &scene) { Pages::popUntilRoot(&scene.window); }});
    // A link the desktop cannot open.
    tour.add({.name = QStringLiteral("shell-10-no-internet"),
              .enter =
                  [](TourScene &scene) {
                      // Must come before the launch, so that the opening fails and the message is
                      // shown.
                      scene.harness.urls().succeeds = false;
                      Internet::launchWebsite(&scene.window);
                  },
              .ready = [](TourScene &) { return ModalRoute::top() != nullptr; },
              .leave =
                  [](TourScene &scene) {
                      // The ready tests of these dialog stops accept any modal route, so a dialog
                      // left open here would make a later one pass at once.
                      Pages::popUntilRoot(&scene.window);
                      scene.harness.urls().succeeds = true;
                  }});
}
