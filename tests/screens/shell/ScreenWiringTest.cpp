// The settings and credentials dialogs reached from the running application: the "Fichier"
// menu entries and the "Connexion" button of the buttons bar.

#include "app/data/api/ApiAccessDatas.h"
#include "app/screens/settings/SettingCustomForm.h"
#include "app/screens/urssaf_login/UrssafLoginEditCustomForm.h"
#include "app/shell/AppFlags.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MyApp.h"
#include "app/shell/bars/DesktopButtonsBar.h"
#include "app/shell/bars/DesktopStatusBar.h"
#include "common/desktop/frame/DesktopContainer.h"
#include "common/desktop/frame/DesktopMenuBarView.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/buttonbar/ZuButtonBar.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "host/Host.h"
#include "tests/screens/support/ShellDriving.h"
#include "tests/support/app/AppHarness.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The body of the dialog on top, when it is a T.
template <typename T> T *topForm()
{
    return topRouteChild<T>();
}

QAction *fileEntry(MyApp &app, const QString &label)
{
    return menuEntry(app, 0, label);
}

TEST(ScreenWiringTest, theFileMenuAndTheConnectionButtonOpenTheirDialogs)
{
    AppHarness::Options options;
    options.credentials = true;
    AppHarness harness(options);
    MyApp &app = harness.start();
    ASSERT_TRUE(AppHarness::waitUntil(
        [&] { return shellShown(harness, app) && ApiAccess.checkConnexion(); }));
    // The shell shows the connection at its next tick; the button is pressed after it.
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        return app.statusBar()->connectionText() == QStringLiteral("Connecté à l'Urssaf");
    }));

    // "Connexion" opens the credentials dialog, showing the connection made at start-up.
    auto *buttons = harness.host().window().findChild<DesktopButtonsBar *>();
    ASSERT_NE(buttons, nullptr);
    QWidget *connection = buttons->buttonBar()->itemWidgets().value(0);
    ASSERT_NE(connection, nullptr);
    QTest::mouseClick(connection, Qt::LeftButton, {}, connection->rect().center());
    ASSERT_TRUE(AppHarness::waitUntil([] { return topForm<UrssafLoginEditCustomForm>(); }));
    UrssafLoginEditCustomForm *login = topForm<UrssafLoginEditCustomForm>();
    EXPECT_FALSE(login->inputEntryClientId()->options().enabled);
    EXPECT_TRUE(AppHarness::waitUntil([&] { return login->validLine()->isVisible(); }));

    // Under it, "Paramètres" does nothing: nothing of the main window acts under a dialog,
    // which may hold what the user typed.
    QAction *settings = fileEntry(app, QStringLiteral("Paramètres"));
    ASSERT_NE(settings, nullptr);
    settings->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(topForm<UrssafLoginEditCustomForm>(), login) << "the credentials dialog stays";
    EXPECT_EQ(topForm<SettingCustomForm>(), nullptr);

    // Once it is closed, "Paramètres" opens the settings.
    Pages::popUntilRoot(&harness.host().window());
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        QAction *entry = fileEntry(app, QStringLiteral("Paramètres"));
        return entry && entry->isEnabled() && !topForm<UrssafLoginEditCustomForm>();
    }));
    fileEntry(app, QStringLiteral("Paramètres"))->trigger();
    ASSERT_TRUE(AppHarness::waitUntil([] { return topForm<SettingCustomForm>(); }));
    EXPECT_EQ(Pages::routes().size(), 1);
    EXPECT_EQ(topForm<SettingCustomForm>()->databasePath(), QString())
        << "the accounting file was found at its default place, no path remembered";

    // "Connexion à l'Urssaf" from the menu, once the settings are closed.
    Pages::popUntilRoot(&harness.host().window());
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        QAction *entry = fileEntry(app, QStringLiteral("Connexion à l'Urssaf"));
        return entry && entry->isEnabled();
    }));
    fileEntry(app, QStringLiteral("Connexion à l'Urssaf"))->trigger();
    EXPECT_TRUE(AppHarness::waitUntil([] { return topForm<UrssafLoginEditCustomForm>(); }));
    Pages::popUntilRoot(&harness.host().window());
}

} // namespace
