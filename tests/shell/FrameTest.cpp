// The desktop frame: the menu model and its drawable entries, the menu bar row updated in place,
// the frame, the state bar and the loading view.

#include "common/core/globals/AppIdentity.h"
#include "common/desktop/frame/DesktopContainer.h"
#include "common/desktop/frame/DesktopLoadingView.h"
#include "common/desktop/frame/DesktopMenuBar.h"
#include "common/desktop/frame/DesktopMenuBarView.h"
#include "common/desktop/frame/DesktopStateBar.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/kit/Glyphs.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QTest>

#include "tests/shell/ShellTestPrinters.h"

#include <gtest/gtest.h>

namespace {

using Item = DesktopMenuBarItem;
using Types = DesktopMenuBarItemTypes;

std::vector<Item> items(std::initializer_list<Item> list)
{
    return std::vector<Item>(list);
}

QStringList labels(const std::vector<MenuEntry> &entries)
{
    QStringList out;
    for (const MenuEntry &entry : entries)
        out << entry.label;
    return out;
}

} // namespace

TEST(DesktopMenuBar, convertsVisibleItemsIntoLeavesDividersAndSubmenus)
{
    int pressed = 0;
    DesktopMenuBar bar;
    bar.items.push_back(Item(
        {.label = "Fichier",
         .menus =
             items({Item({.label = "Ouvrir", .onSelected = [&] { ++pressed; }}),
                    Item({.enabled = false, .label = "Fermer", .onSelected = [&] { ++pressed; }}),
                    Item::divider(false), Item::divider(), Item::divider(),
                    Item({.visible = false, .label = "Caché"}),
                    Item({.label = "Sous-menu", .menus = items({Item({.label = "Feuille"})})})})}));
    bar.items.push_back(Item({.visible = false, .label = "Invisible"}));
    bar.items.push_back(Item({.enabled = false,
                              .label = "Vide",
                              .menus = items({Item({.visible = false, .label = "Caché"})})}));

    const std::vector<MenuEntry> entries = bar.toMaterialMenuBar();

    // A top-level menu whose items are all hidden keeps its title with an empty list.
    ASSERT_EQ(labels(entries), (QStringList{"Fichier", "Vide"}));
    EXPECT_FALSE(entries[1].enabled);
    ASSERT_TRUE(entries[1].children.has_value());
    EXPECT_TRUE(entries[1].children->empty());
    EXPECT_FALSE(entries[0].onPressed) << "top-level entries carry no action";

    const std::vector<MenuEntry> &file = *entries[0].children;
    // The hidden divider leaves no line; two visible dividers in a row make two lines.
    ASSERT_EQ(labels(file), (QStringList{"Ouvrir", "Fermer", "-", "-", "Sous-menu"}));
    EXPECT_TRUE(file[2].isDivider());
    EXPECT_TRUE(file[3].isDivider());
    ASSERT_TRUE(file[0].onPressed);
    file[0].onPressed();
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(file[1].onPressed) << "a disabled leaf cannot be pressed";
    ASSERT_TRUE(file[4].children.has_value());
    EXPECT_EQ(labels(*file[4].children), QStringList{"Feuille"});
    EXPECT_FALSE(file[4].isDivider());
}

TEST(DesktopMenuBar, typedItemsTakeTheirTranslatedLabelAndIcon)
{
    AppIdentity::set(AppIdentity::forVersion(QStringLiteral("1.2.2.31")));
    const struct
    {
        Types type;
        const char *label;
        Glyph icon;
    } cases[] = {
        {Types::database, "Base de données", Glyphs::faDatabase},
        {Types::database_backup, "Sauvegarder les données", Glyphs::upload},
        {Types::database_restore, "Restaurer une sauvegarde", Glyphs::download},
        {Types::database_repair, "Réparer la base de données", Glyphs::tools},
        {Types::database_delete, "Supprimer toutes les données", Glyphs::deleteForever},
        {Types::database_update, "Mettre à jour la base de données", Glyphs::fileOpen},
        {Types::about, "À propos de Quarvo Urssaf - Avance Immédiate", Glyphs::infoOutline},
        {Types::manual, "Manuel d'utilisation", Glyphs::helpOutline},
        {Types::website, "Site internet", Glyphs::globe},
    };
    for (const auto &c : cases) {
        const Item item({.type = c.type, .label = "ignoré"});
        EXPECT_EQ(item.label, QString::fromUtf8(c.label)) << enumText(c.type).toStdString();
        EXPECT_EQ(item.icon, std::optional<Glyph>(c.icon)) << enumText(c.type).toStdString();
    }
    EXPECT_EQ(enumText(Types::database_backup),
              QStringLiteral("DesktopMenuBarItemTypes.database_backup"));
    const Item plain({.label = "Quitter"});
    EXPECT_EQ(plain.label, QStringLiteral("Quitter"));
    EXPECT_FALSE(plain.icon.has_value());
    AppIdentity::set({});
}

TEST(DesktopMenuBarView, updatesActionsInPlaceSoThatAnOpenMenuStaysOpen)
{
    QWidget window;
    window.resize(600, 400);
    DesktopMenuBarView bar(&window);
    int first = 0;
    int second = 0;
    auto model = [&](bool enabled, int *counter, const QString &label) {
        DesktopMenuBar menu;
        menu.items.push_back(Item({.label = "Fichier",
                                   .menus = items({Item({.enabled = enabled,
                                                         .label = label,
                                                         .onSelected = [counter] { ++*counter; }}),
                                                   Item::divider(), Item({.label = "Quitter"})})}));
        return menu.toMaterialMenuBar();
    };
    bar.setEntries(model(true, &first, "Paramètres"));
    window.show();
    QMenu *menu = bar.menuAt(0);
    ASSERT_NE(menu, nullptr);
    const QList<QAction *> before = menu->actions();
    ASSERT_EQ(before.size(), 3);
    EXPECT_TRUE(before[1]->isSeparator());
    menu->popup(QPoint(0, 30));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));

    bar.setEntries(model(false, &second, "Réglages"));

    EXPECT_TRUE(menu->isVisible()) << "a rebuild leaves the open menu open";
    EXPECT_EQ(bar.menuAt(0), menu);
    EXPECT_EQ(menu->actions(), before) << "same actions, updated in place";
    EXPECT_EQ(before[0]->text(), QStringLiteral("Réglages"));
    EXPECT_FALSE(before[0]->isEnabled());
    before[0]->trigger();
    EXPECT_EQ(first + second, 0) << "a disabled entry does nothing";

    bar.setEntries(model(true, &second, "Réglages"));
    before[0]->trigger();
    EXPECT_EQ(first, 0) << "the press action is the current model's";
    EXPECT_EQ(second, 1);
    menu->close();
}

// Under a dialog nothing of the main window's menu bar acts, whichever way it is asked: the
// pointer and the keys are kept from the window by the dialogs' barrier; what an assistive
// technology asks ("ShowMenu" on a menu, "Press" on an entry) and an entry's own trigger do
// nothing either, and a menu open when the dialog came is closed.
TEST(DesktopMenuBarView, nothingOfItActsWhileADialogBlocksItsWindow)
{
    QWidget window;
    window.resize(600, 400);
    navigatorKey.attach(&window);
    DesktopMenuBarView bar(&window);
    int pressed = 0;
    DesktopMenuBar menu;
    menu.items.push_back(Item({.label = "Fichier",
                               .menus = items({Item({.label = "Paramètres",
                                                     .onSelected = [&pressed] { ++pressed; }})})}));
    bar.setEntries(menu.toMaterialMenuBar());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QMenu *fichier = bar.menuAt(0);
    ASSERT_NE(fichier, nullptr);
    QAction *parametres = fichier->actions().value(0);
    ASSERT_NE(parametres, nullptr);
    QAccessibleInterface *fichierItem = QAccessible::queryAccessibleInterface(&bar)->child(0);
    QAccessibleInterface *parametresItem = QAccessible::queryAccessibleInterface(fichier)->child(0);
    ASSERT_TRUE(fichierItem && fichierItem->actionInterface());
    ASSERT_TRUE(parametresItem && parametresItem->actionInterface());

    // A menu open when a dialog comes closes.
    bar.setActiveAction(bar.actions().value(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fichier->isVisible(); }));
    ModalRoute *route = ModalRoute::push(new QWidget);
    EXPECT_FALSE(fichier->isVisible());

    fichierItem->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_FALSE(fichier->isVisible()) << "ShowMenu opens nothing";
    bar.setActiveAction(bar.actions().value(0));
    EXPECT_FALSE(fichier->isVisible());
    parametresItem->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    parametres->trigger();
    EXPECT_EQ(pressed, 0) << "Paramètres did not act";

    // The dialog gone, all of it acts again.
    route->pop();
    fichierItem->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return fichier->isVisible(); }));
    fichier->close();
    parametres->trigger();
    EXPECT_EQ(pressed, 1);
    navigatorKey.attach(nullptr);
}

TEST(DesktopMenuBarView, replacesAnEntryOfAnotherKindAndDropsTheEntriesThatAreGone)
{
    DesktopMenuBarView bar;
    DesktopMenuBar menu;
    menu.items.push_back(Item({.label = "A",
                               .menus = items({Item({.label = "un"}), Item({.label = "deux"}),
                                               Item({.label = "trois"})})}));
    menu.items.push_back(Item({.label = "B", .menus = items({Item({.label = "x"})})}));
    bar.setEntries(menu.toMaterialMenuBar());
    QAction *kept = bar.menuAt(0)->actions().at(0);

    menu.items.pop_back();
    menu.items[0].menus = items(
        {Item({.label = "un"}), Item::divider(),
         Item({.enabled = false, .label = "sous", .menus = items({Item({.label = "feuille"})})})});
    bar.setEntries(menu.toMaterialMenuBar());

    EXPECT_EQ(bar.actions().size(), 1);
    const QList<QAction *> now = bar.menuAt(0)->actions();
    ASSERT_EQ(now.size(), 3);
    EXPECT_EQ(now[0], kept);
    EXPECT_TRUE(now[1]->isSeparator());
    ASSERT_NE(now[2]->menu(), nullptr);
    EXPECT_FALSE(now[2]->isEnabled()) << "a disabled submenu opens nothing";
    EXPECT_EQ(now[2]->menu()->actions().at(0)->text(), QStringLiteral("feuille"));
}

TEST(DesktopContainer, showsTheMenuRowOnlyWithEntriesAndSwapsItsPage)
{
    auto *status = new DesktopStateBar(QStringLiteral("état"));
    auto *first = new QWidget;
    DesktopContainer frame(first, {}, status);
    frame.resize(800, 600);
    frame.show();
    EXPECT_FALSE(frame.menuBar()->isVisible()) << "no entries, no menu bar row";
    EXPECT_EQ(frame.content(), first);
    EXPECT_EQ(status->geometry().bottom(), 599);
    EXPECT_EQ(first->geometry(), QRect(0, 0, 800, 580));

    DesktopMenuBar menu;
    menu.items.push_back(Item({.label = "Fichier"}));
    frame.setMenuEntries(menu.toMaterialMenuBar());
    QPointer<QWidget> old = first;
    auto *second = new QWidget;
    frame.setContent(second);
    QApplication::processEvents();

    EXPECT_TRUE(frame.menuBar()->isVisible());
    EXPECT_EQ(frame.menuBar()->height(), DesktopMenuBarView::rowHeight);
    EXPECT_TRUE(old.isNull()) << "the previous page is deleted";
    EXPECT_EQ(second->geometry(), QRect(0, 30, 800, 550));
}

TEST(DesktopStateBar, drawsItsTextAtTheLeftAndItsElementsAtTheRight)
{
    auto *element = new QWidget;
    element->setFixedSize(40, 12);
    DesktopStateBar bar(QStringLiteral("Quarvo"), {element});
    bar.resize(500, 40);
    bar.show();
    QApplication::processEvents();
    EXPECT_EQ(bar.height(), 20);
    EXPECT_EQ(element->geometry(), QRect(500 - 10 - 40, 4, 40, 12));

    const QImage image = bar.grab().toImage();
    EXPECT_EQ(image.pixel(2, 2), 0xFFF5F5F5u);
    bool textDrawn = false;
    for (int x = 10; x < 40 && !textDrawn; ++x)
        for (int y = 0; y < 20 && !textDrawn; ++y)
            textDrawn = qGray(image.pixel(x, y)) < 200;
    EXPECT_TRUE(textDrawn);
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(image.pixel(8, y), 0xFFF5F5F5u) << "10 pixels of space before the text";

    bar.setRightElements({});
    QApplication::processEvents();
    EXPECT_TRUE(bar.rightElements().isEmpty());
}

TEST(DesktopLoadingView, namesTheApplicationAndShowsTheProgress)
{
    DesktopLoadingView view(QStringLiteral("Quarvo Urssaf - Avance Immédiate"), 2, 9);
    EXPECT_EQ(view.text(),
              QStringLiteral("Chargement de Quarvo Urssaf - Avance Immédiate en cours..."));
    view.setProgress(5, 9);
    EXPECT_EQ(view.done(), 5);
    EXPECT_EQ(view.total(), 9);
    view.resize(800, 600);
    view.show();
    QApplication::processEvents();
    EXPECT_EQ(view.grab().toImage().pixel(3, 3), 0xFFF5F5F5u);
    EXPECT_TRUE(view.failure().isEmpty());
    view.setFailure(QStringLiteral("Impossible de créer le dossier"));
    EXPECT_EQ(view.failure(), QStringLiteral("Impossible de créer le dossier"));
}
