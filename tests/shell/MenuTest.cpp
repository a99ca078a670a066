// The main menu's entries and their enablement, the screen table, the buttons bar and the
// status bar.

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/screens/api_utils/ApiUtils.h"
#include "app/shell/AppFlags.h"
#include "app/shell/AppServices.h"
#include "app/shell/bars/DesktopButtonsBar.h"
#include "app/shell/bars/DesktopStatusBar.h"
#include "app/shell/menu/MenuBarItems.h"
#include "app/shell/menu/ScreenActions.h"
#include "common/core/globals/AppIdentity.h"
#include "common/desktop/windows_manager/DesktopConfigWidget.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/desktop/windows_manager/WindowsManager.h"
#include "common/widgets/buttonbar/ZuButtonBar.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/kit/Glyphs.h"
#include "tests/support/fakes/FakeUrlLauncher.h"

#include <QTest>

#include "tests/shell/ShellTestPrinters.h"

#include <gtest/gtest.h>

namespace {

constexpr ScreenAction allScreens[] = {
    ScreenAction::urssafLogin,        ScreenAction::settings,        ScreenAction::customerList,
    ScreenAction::paymentRequestList, ScreenAction::search,          ScreenAction::invoiceList,
    ScreenAction::databaseBackup,     ScreenAction::databaseRestore, ScreenAction::databaseDelete,
    ScreenAction::databaseRepair,     ScreenAction::databaseUpdate,  ScreenAction::about};

class MenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppFlags::reset();
        AppIdentity::set(AppIdentity::forVersion(QStringLiteral("1.2.2.31")));
        AppServices::install({.urlLauncher = &urls});
        navigatorKey.attach(&window);
        for (ScreenAction action : allScreens) {
            ScreenActions::set(
                action, [this, action](QPointer<QWidget> context) -> QCoro::Task<void> {
                    opened.push_back({action, context.data(), Pages::routes().size()});
                    co_return;
                });
        }
        window.resize(800, 600);
        window.show();
    }

    void TearDown() override
    {
        Pages::popUntilRoot(&window);
        for (ScreenAction action : allScreens)
            ScreenActions::clear(action);
        for (const Windows &entry : WindowsManager::instance().entries())
            WindowsManager::instance().close(entry.id);
        WindowsManager::instance().changed = false;
        DesktopConfigWidget::of().dialogOpen = false;
        QuarvoCompta::connected = false;
        ApiAccess = ApiAccessDatas();
        AppServices::install({});
        navigatorKey.attach(nullptr);
        AppIdentity::set({});
        AppFlags::reset();
    }

    DesktopMenuBar built()
    {
        DesktopMenuBar bar;
        items.set(&window, &bar);
        return bar;
    }

    // The enabled state of each entry, as "Menu/Entry" (submenu entries "Menu/Sub/Entry").
    QMap<QString, bool> enablement()
    {
        QMap<QString, bool> states;
        std::function<void(const QString &, const std::vector<MenuEntry> &)> walk =
            [&](const QString &path, const std::vector<MenuEntry> &entries) {
                for (const MenuEntry &entry : entries) {
                    if (entry.isDivider())
                        continue;
                    states.insert(path + entry.label, entry.enabled);
                    if (entry.children)
                        walk(path + entry.label + QLatin1Char('/'), *entry.children);
                }
            };
        walk(QString(), built().toMaterialMenuBar());
        return states;
    }

    const MenuEntry *find(const std::vector<MenuEntry> &entries, const QString &label)
    {
        for (const MenuEntry &entry : entries) {
            if (entry.label == label)
                return &entry;
            if (entry.children)
                if (const MenuEntry *found = find(*entry.children, label))
                    return found;
        }
        return nullptr;
    }

    struct Opened
    {
        ScreenAction action;
        QWidget *context;
        qsizetype routesOpen;
    };

    QWidget window;
    FakeUrlLauncher urls;
    MenuBarItems items;
    std::vector<Opened> opened;
};

const QString connexion = QStringLiteral("Fichier/Connexion à l'Urssaf");
const QString settings = QStringLiteral("Fichier/Paramètres");
const QString quit = QStringLiteral("Fichier/Quitter");
const QString customers = QStringLiteral("Fonctions/Inscrire vos clients");
const QString requests = QStringLiteral("Fonctions/Envoyer vos demandes de paiement");
const QString search = QStringLiteral("Fonctions/Recherche d'informations sur vos demandes");
const QString statusUpdate = QStringLiteral("Fonctions/Mise à jour du statut des demandes");
const QString tools = QStringLiteral("Outils");
const QString help = QStringLiteral("?");
const QString manual = QStringLiteral("?/Manuel d'utilisation");
const QString about = QStringLiteral("?/À propos de Quarvo Urssaf - Avance Immédiate");

} // namespace

TEST_F(MenuTest, holdsTheFourMenusWithTheirEntriesInOrder)
{
    const QMap<QString, bool> states = enablement();
    EXPECT_EQ(states.keys(),
              (QStringList{"?", "?/Manuel d'utilisation", "?/Site internet", about, "Fichier",
                           connexion, settings, quit, "Fonctions", requests, customers,
                           statusUpdate, search, "Outils", "Outils/Base de données",
                           "Outils/Base de données/Mettre à jour la base de données",
                           "Outils/Base de données/Réparer la base de données",
                           "Outils/Base de données/Sauvegarder les données"}))
        << "the restore and delete-all entries are never drawn";
    const std::vector<MenuEntry> entries = built().toMaterialMenuBar();
    ASSERT_EQ(entries.size(), 4u);
    QStringList fileLabels;
    for (const MenuEntry &entry : *entries[0].children)
        fileLabels << entry.label;
    EXPECT_EQ(fileLabels, (QStringList{"Connexion à l'Urssaf", "Paramètres", "-", "Quitter"}));
    const std::vector<MenuEntry> &database = *(*entries[2].children)[0].children;
    ASSERT_EQ(database.size(), 4u);
    EXPECT_TRUE(database[1].isDivider()) << "only the visible divider stays";
}

TEST_F(MenuTest, entriesFollowTheAccountingLinkTheStartUpAndTheOpenDialogs)
{
    const auto expect = [&](const char *state, const QMap<QString, bool> &wanted) {
        const QMap<QString, bool> states = enablement();
        for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
            EXPECT_EQ(states.value(it.key()), it.value())
                << state << ": " << it.key().toStdString();
    };
    // Start-up, no accounting database: "Fichier" and "Fonctions" open, their URSSAF and list
    // entries not; "Paramètres" and "Quitter" always.
    expect("no accounting database", {{"Fichier", true},
                                      {connexion, false},
                                      {settings, true},
                                      {quit, true},
                                      {"Fonctions", true},
                                      {customers, false},
                                      {requests, false},
                                      {search, false},
                                      {statusUpdate, false},
                                      {tools, false},
                                      {help, false}});

    QuarvoCompta::connected = true;
    AppFlags::appInitialized = true;
    expect("ready and idle", {{connexion, true},
                              {customers, true},
                              {requests, true},
                              {search, true},
                              {statusUpdate, true},
                              {tools, true},
                              {help, true},
                              {manual, true},
                              {about, true}});

    WindowsManager::instance().add(QStringLiteral("customer_list"));
    WindowsManager::instance().open(QStringLiteral("customer_list"));
    expect("a registered dialog open", {{connexion, false},
                                        {customers, false},
                                        {requests, false},
                                        {search, false},
                                        {statusUpdate, false},
                                        {settings, true},
                                        {quit, true},
                                        {help, true}});
    WindowsManager::instance().close(QStringLiteral("customer_list"));

    DesktopConfigWidget::openDialog(&window);
    expect("a dialog shown", {{help, false}, {manual, false}, {about, false}, {tools, true}});
    DesktopConfigWidget::of().dialogOpen = false;

    ScreenActions::clear(ScreenAction::customerList);
    ScreenActions::clear(ScreenAction::settings);
    expect("screens that do not exist yet",
           {{customers, false}, {settings, false}, {requests, true}});
}

TEST_F(MenuTest, aScreenEntryClosesTheOpenDialogsThenOpensItsScreenOverTheWindow)
{
    QuarvoCompta::connected = true;
    ModalRoute::push(new QWidget);
    ModalRoute::push(new QWidget);
    ASSERT_EQ(Pages::routes().size(), 2);

    const std::vector<MenuEntry> entries = built().toMaterialMenuBar();
    find(entries, QStringLiteral("Inscrire vos clients"))->onPressed();

    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }));
    EXPECT_EQ(opened[0].action, ScreenAction::customerList);
    EXPECT_EQ(opened[0].context, &window);
    EXPECT_EQ(opened[0].routesOpen, 0) << "the open dialogs were closed first";

    int quits = 0;
    items.onQuit = [&] { ++quits; };
    find(built().toMaterialMenuBar(), QStringLiteral("Quitter"))->onPressed();
    EXPECT_EQ(quits, 1);
}

TEST_F(MenuTest, theHelpEntriesOpenTheManualAndTheWebSite)
{
    AppFlags::appInitialized = true;
    const std::vector<MenuEntry> entries = built().toMaterialMenuBar();
    find(entries, QStringLiteral("Manuel d'utilisation"))->onPressed();
    find(entries, QStringLiteral("Site internet"))->onPressed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return urls.opened.size() == 2; }));
    EXPECT_EQ(urls.opened[0],
              QUrl(QStringLiteral(
                  "https://www.halvern.fr/download/usermanual/quarvo_desk_desktop_manual-fr.pdf")));
    EXPECT_EQ(urls.opened[1], QUrl(QStringLiteral("https://www.halvern.fr/")));
}

// Without credentials no token can be asked for: the user is told why, as every press that needs
// URSSAF tells it, never that the statuses were updated, and nothing is refreshed.
TEST_F(MenuTest, theStatusUpdateWithoutCredentialsSaysWhy)
{
    AppFlags::dashboardRefreshRequested = false;
    QCoro::Task<void> update = MenuBarItems::statusUpdate(&window);
    ASSERT_TRUE(QTest::qWaitFor([] { return ModalRoute::top() != nullptr; }));
    auto *body = qobject_cast<ZuDialogButtons *>(ModalRoute::top()->content());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->titleText()->text(), QStringLiteral("Pas de connexion"));
    EXPECT_EQ(body->messageText()->text(),
              MenuBarItems::statusUpdatePrefix() +
                  QStringLiteral(", vous devez être connecté au serveur de L'urssaf.\n") +
                  ApiUtils::noCredentialsCause());
    EXPECT_FALSE(AppFlags::dashboardRefreshRequested);
    Pages::popUntilRoot(&window);
    QCoro::waitFor(update);
}

TEST_F(MenuTest, theButtonsBarShowsFourButtonsThatFollowTheAccountingLinkAndTheToken)
{
    DesktopButtonsBar bar(&window);
    QStringList keys;
    for (const ZuButtonBarItem &item : bar.items())
        keys << item.key + (item.visible ? "" : " (hidden)");
    EXPECT_EQ(keys, (QStringList{"connection", "customer", "request", "information",
                                 "invoice (hidden)"}));
    EXPECT_EQ(bar.buttonBar()->itemWidgets().size(), 4) << "the invoice button is never shown";
    for (const ZuButtonBarItem &item : bar.items())
        EXPECT_FALSE(item.enabled && item.visible) << item.key.toStdString();

    QuarvoCompta::connected = true;
    bar.rebuild();
    for (const ZuButtonBarItem &item : bar.items())
        EXPECT_TRUE(item.enabled) << item.key.toStdString();
    EXPECT_EQ(bar.items()[0].icon, std::optional<Glyph>(Glyphs::plugOff));
    EXPECT_FALSE(bar.items()[0].iconColor.has_value());

    ApiAccess.accessToken = QStringLiteral("T");
    ApiAccess.expiration = QDateTime::currentDateTime().addSecs(60);
    bar.rebuild();
    EXPECT_EQ(bar.items()[0].icon, std::optional<Glyph>(Glyphs::plug));
    EXPECT_EQ(bar.items()[0].iconColor, std::optional<QRgb>(DesktopButtonsBar::connectedColor));

    ScreenActions::clear(ScreenAction::search);
    bar.rebuild();
    EXPECT_FALSE(bar.items()[3].enabled) << "a screen that does not exist yet";

    bar.items()[1].onPressed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }));
    EXPECT_EQ(opened[0].action, ScreenAction::customerList);
}

TEST_F(MenuTest, theStatusBarTellsWhetherAValidTokenIsHeld)
{
    DesktopStatusBar bar;
    EXPECT_EQ(bar.connectionText(), QStringLiteral("Déconnecté"));
    EXPECT_TRUE(DesktopStatusBar::captionFor(2025).endsWith(QStringLiteral("2025")));
    ApiAccess.accessToken = QStringLiteral("T");
    ApiAccess.expiration = QDateTime::currentDateTime().addSecs(60);
    bar.rebuild();
    EXPECT_EQ(bar.connectionText(), QStringLiteral("Connecté à l'Urssaf"));
    ApiAccess.expiration = QDateTime::currentDateTime().addSecs(-1);
    bar.rebuild();
    EXPECT_EQ(bar.connectionText(), QStringLiteral("Déconnecté"));
}
