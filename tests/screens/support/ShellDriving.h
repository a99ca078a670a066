#pragma once

#include "app/shell/AppFlags.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "tests/screens/support/ScreenDriving.h"
#include "tests/support/app/AppHarness.h"

#include <QString>

class MyApp;
class QAction;

// The entry of that label in the menu bar's menu at `menu` (0 "Fichier", 1 "Fonctions"), as
// the menu bar shows it now; null when absent.
QAction *menuEntry(MyApp &app, int menu, const QString &label);
inline QAction *functionsEntry(MyApp &app, const QString &label)
{
    return menuEntry(app, 1, label);
}

// The started application shows its window with its four menus.
bool shellShown(AppHarness &harness, MyApp &app);
// Shown, connected to URSSAF, and no rebuild of the shell pending.
bool shellConnected(AppHarness &harness, MyApp &app);

// The first widget of type T inside the route on top; null when there is none.
template <typename T> T *topRouteChild()
{
    ModalRoute *route = ModalRoute::top();
    return route ? route->content()->findChild<T *>() : nullptr;
}

// Waits until the frame on top holds a T as its body; that body, or null.
template <typename T> T *awaitFrameBody()
{
    T *body = nullptr;
    AppHarness::waitUntil([&] {
        CustomModalDialog *frame = topFrame();
        body = frame ? qobject_cast<T *>(frame->body()) : nullptr;
        return body != nullptr;
    });
    return body;
}
