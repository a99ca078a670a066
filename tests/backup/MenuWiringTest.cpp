// The "Outils" and "?" entries of the running application reach the backup, restore,
// maintenance and about screens through the shell's screen table.

#include "app/screens/about/AboutFormContent.h"
#include "app/screens/about/ShowAboutForm.h"
#include "app/shell/AppFlags.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MyApp.h"
#include "app/shell/menu/ScreenActions.h"
#include "common/core/globals/globalVar.h"
#include "common/desktop/frame/DesktopMenuBar.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/versioning/ProductVersioning.h"
#include "common/versioning/ProductVersioningButton.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuText.h"
#include "tests/backup/BackupFixture.h"
#include "tests/support/app/AppHarness.h"
#include "tests/support/app/HarnessSecureStore.h"
#include "tests/support/update/UpdateTestServer.h"

#include <gtest/gtest.h>

namespace {

using Types = DesktopMenuBarItemTypes;

const DesktopMenuBarItem *findItem(const std::vector<DesktopMenuBarItem> &items, Types type)
{
    for (const DesktopMenuBarItem &item : items) {
        if (item.type == type)
            return &item;
        if (const DesktopMenuBarItem *found = findItem(item.menus, type))
            return found;
    }
    return nullptr;
}

class MenuWiringTest : public ::testing::Test
{
protected:
    MyApp &started()
    {
        MyApp &app = harness.start();
        EXPECT_TRUE(AppHarness::waitUntil(
            [&] { return AppFlags::appInitialized && AppFlags::homePageBuilt; }, 20000));
        EXPECT_TRUE(AppHarness::waitUntil(
            [&] { return findItem(app.menuModel().items, Types::about) != nullptr; }, 5000));
        return app;
    }

    // Runs the entry's screen as the menu does (through the screen table), kept so that the
    // test can wait for its end.
    QCoro::Task<void> run(MyApp &app, Types type, ScreenAction action)
    {
        const DesktopMenuBarItem *item = findItem(app.menuModel().items, type);
        EXPECT_NE(item, nullptr);
        EXPECT_TRUE(item && item->enabled && item->onSelected);
        return ScreenActions::open(action, &app.window());
    }

    // Closes the dialogs and waits until the screen's road has ended.
    static void closeAndWait(MyApp &app, const QCoro::Task<void> &road)
    {
        Pages::popUntilRoot(&app.window());
        EXPECT_TRUE(AppHarness::waitUntil([&] { return road.isReady(); }));
    }

    static ZuDialogButtons *topMessage()
    {
        ZuDialogButtons *found = nullptr;
        AppHarness::waitUntil([&] {
            ModalRoute *route = ModalRoute::top();
            found = route ? qobject_cast<ZuDialogButtons *>(route->content()) : nullptr;
            return found != nullptr;
        });
        return found;
    }

    AppHarness harness;
};

} // namespace

TEST_F(MenuWiringTest, theDatabaseEntriesOpenTheirScreens)
{
    MyApp &app = started();
    for (Types type : {Types::database_backup, Types::database_repair, Types::database_update}) {
        const DesktopMenuBarItem *item = findItem(app.menuModel().items, type);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->enabled && item->visible) << enumText(type).toStdString();
    }
    for (Types type : {Types::database_restore, Types::database_delete}) {
        const DesktopMenuBarItem *item = findItem(app.menuModel().items, type);
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->visible) << "hidden: " << enumText(type).toStdString();
    }

    QCoro::Task<void> backup = run(app, Types::database_backup, ScreenAction::databaseBackup);
    ZuDialogButtons *confirm = topMessage();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->titleText()->text(), QStringLiteral("Créer une sauvegarde"));
    closeAndWait(app, backup);

    QCoro::Task<void> repair = run(app, Types::database_repair, ScreenAction::databaseRepair);
    ZuDialogButtons *repaired = topMessage();
    ASSERT_NE(repaired, nullptr);
    EXPECT_EQ(repaired->titleText()->text(), QStringLiteral("Réparation de la base de données"));
    closeAndWait(app, repair);

    // The hidden restore still has its screen: the file dialog is asked for.
    harness.fileDialogs().choices = {std::nullopt};
    QCoro::Task<void> restore = ScreenActions::open(ScreenAction::databaseRestore, &app.window());
    ASSERT_TRUE(AppHarness::waitUntil([&] { return restore.isReady(); }));
    ASSERT_EQ(harness.fileDialogs().requests.size(), 1);
    EXPECT_EQ(harness.fileDialogs().requests.first().types.extensions,
              QStringList{QStringLiteral("json")});
}

TEST_F(MenuWiringTest, theAboutEntryShowsTheIdentityAndTheUpdateIndicator)
{
    UpdateTestServer updates;
    updates.enqueue({200,
                     UpdateTestServer::versionFile({UpdateTestServer::versionRow(
                         QStringLiteral("quarvo_desk"), 99.0,
                         QStringLiteral("https://www.example.org/quarvo"))}),
                     "application/json",
                     {},
                     0});
    harness.keychain().entries.insert(QStringLiteral("update-service-address"),
                                      updates.baseUrl().toString());
    harness.keychain().entries.insert(QStringLiteral("update-service-token"), updates.token());
    MyApp &app = started();

    QCoro::Task<void> about = run(app, Types::about, ScreenAction::about);
    AboutFormContent *content = nullptr;
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        ModalRoute *route = ModalRoute::top();
        content = route ? route->findChild<AboutFormContent *>() : nullptr;
        return content != nullptr;
    }));
    ASSERT_TRUE(
        AppHarness::waitUntil([&] { return content->updateIndicator()->isChecked(); }, 10000));
    EXPECT_EQ(content->updateIndicator()->state(), ProductVersioningButton::State::download);
    ASSERT_EQ(updates.requests().size(), 1);
    EXPECT_EQ(updates.requests().first().header("token"), updates.token().toUtf8());

    // The link opens the page through the application's launcher.
    content->updateIndicator()->UpdateLink();
    ASSERT_TRUE(AppHarness::waitUntil([&] { return !harness.urls().opened.isEmpty(); }));
    EXPECT_EQ(harness.urls().opened.first(),
              QUrl(QStringLiteral("https://www.example.org/quarvo")));

    // While it is shown the "?" menu is disabled; after it closed, enabled again.
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        const DesktopMenuBarItem *about = findItem(app.menuModel().items, Types::about);
        return about && !about->enabled;
    }));
    closeAndWait(app, about);
    EXPECT_FALSE(aboutFormOpen());
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        const DesktopMenuBarItem *about = findItem(app.menuModel().items, Types::about);
        return about && about->enabled;
    }));
}
