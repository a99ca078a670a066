#include "GridTestSupport.h"
#include "KitTestSupport.h"

#include "common/widgets/container/ZuCardContainer.h"
#include "common/widgets/gesture/ZuTooltip.h"
#include "common/widgets/menu/ZuMenuPopup.h"
#include "common/widgets/menu/zuMenuList.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QStyleHints>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>

namespace {

constexpr int rowH = 34;

class DatasListViewTest : public KitWidgetTest
{
protected:
    // A grid of `rows` rows, 10.3 rows high: rows 0 to 10 are at least partly visible.
    DatasListView *open(int rows, int height = 350)
    {
        if (screen)
            delete screen->grid;
        screen = std::make_unique<GridScreen>(rows);
        host().resize(700, 500);
        DatasListView *grid = screen->makeGrid(nullptr);
        place(grid, QSize(600, height));
        grid->setFocus();
        QApplication::processEvents();
        screen->journal.clear();
        return grid;
    }
    void press(int key) { QTest::keyClick(screen->grid, static_cast<Qt::Key>(key)); }
    QStringList takeJournal() { return std::exchange(screen->journal, {}); }
    QPoint rowPoint(int index, int x = 100)
    {
        return QPoint(x, qRound(screen->grid->rowRect(index).top()) + rowH / 2);
    }
    void settle()
    {
        clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
    }

    std::unique_ptr<GridScreen> screen;
};

TEST_F(DatasListViewTest, moveKeysOnFiftyRowsFollowTheDataSetsNavigation)
{
    DatasListView *grid = open(50);
    EXPECT_EQ(grid->pageStep(), 10);
    struct Step
    {
        int key;
        qint64 id;
    };
    // No selection: Down and Up both give the first row.
    press(Qt::Key_Down);
    EXPECT_EQ(takeJournal(), QStringList{"id 1001"});
    screen->selectedId = -1;
    screen->rebuild();
    press(Qt::Key_Up);
    EXPECT_EQ(takeJournal(), QStringList{"id 1001"});
    // No selection again: Page Down gives the row at index (page step - 1).
    screen->selectedId = -1;
    screen->rebuild();
    press(Qt::Key_PageDown);
    EXPECT_EQ(takeJournal(), QStringList{"id 1010"});

    const Step steps[] = {{Qt::Key_Home, 1001},   {Qt::Key_Down, 1002}, {Qt::Key_PageDown, 1012},
                          {Qt::Key_PageUp, 1002}, {Qt::Key_Up, 1001},   {Qt::Key_Up, 1001},
                          {Qt::Key_End, 1050},    {Qt::Key_Down, 1050}, {Qt::Key_PageDown, 1050},
                          {Qt::Key_Home, 1001}};
    for (const Step &s : steps) {
        press(s.key);
        EXPECT_EQ(takeJournal(), QStringList{QStringLiteral("id %1").arg(s.id)}) << s.key;
        EXPECT_EQ(grid->selectedId(), s.id);
    }
}

TEST_F(DatasListViewTest, enterEscapeAndTab)
{
    DatasListView *grid = open(50);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    takeJournal();
    press(Qt::Key_Return);
    EXPECT_EQ(takeJournal(), (QStringList{"enter", "validate 1"}));
    // Escape is taken and does nothing; Tab reports and the grid keeps the focus.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(grid, &escape);
    EXPECT_TRUE(escape.isAccepted());
    press(Qt::Key_Tab);
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(takeJournal(), (QStringList{"tab", "backtab", "backtab"}));
    EXPECT_TRUE(grid->hasFocus());
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(grid, &other);
    EXPECT_FALSE(other.isAccepted());
}

TEST_F(DatasListViewTest, anEmptyDataSetDrawsNothingMovesNothingAndStillValidates)
{
    DatasListView *grid = open(0);
    for (int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End})
        press(key);
    EXPECT_TRUE(takeJournal().isEmpty());
    press(Qt::Key_Enter);
    press(Qt::Key_Tab);
    EXPECT_EQ(takeJournal(), (QStringList{"enter", "validate -1", "tab"}));
    EXPECT_EQ(screen->controller.calls, 0);
    // With the focus, only its ring round the list; without, nothing.
    EXPECT_FALSE(
        anyPixelOtherThan(grid->grab().toImage(), grid->rect().adjusted(3, 3, -3, -3), 0xFFFFFFFF));
    EXPECT_TRUE(anyPixelOtherThan(grid->grab().toImage(), grid->rect(), 0xFFFFFFFF));
    grid->clearFocus();
    EXPECT_FALSE(anyPixelOtherThan(grid->grab().toImage(), grid->rect(), 0xFFFFFFFF));
}

TEST_F(DatasListViewTest, keyboardMovesScrollAtTheEdgesAndARebuildNeverScrolls)
{
    DatasListView *grid = open(50);
    press(Qt::Key_Home);
    // Down to row 9: strictly inside 0..10, no scroll.
    for (int i = 0; i < 9; ++i)
        press(Qt::Key_Down);
    EXPECT_EQ(grid->visibleRange().first, 0);
    // Row 10 is the bottom visible row: it ends one slot above the bottom (row 1 on top).
    press(Qt::Key_Down);
    EXPECT_EQ(grid->visibleRange().first, 1);
    EXPECT_EQ(grid->visibleRange().last, 11);
    // End: the last row one slot above the bottom (row 40 on top), the tail below it.
    press(Qt::Key_End);
    EXPECT_EQ(grid->offset(), 40 * rowH);
    EXPECT_EQ(grid->visibleRange().last, 49);
    // Page Up lands on the top visible row or above it: that row goes to the top edge.
    press(Qt::Key_PageUp);
    const int top = grid->selectedIndex();
    EXPECT_EQ(grid->visibleRange().first, top);
    EXPECT_EQ(grid->offset(), top * rowH);

    // The screen selects a row far away: no scroll.
    const qreal offset = grid->offset();
    screen->selectedId = 1002;
    screen->rebuild();
    EXPECT_EQ(grid->selectedIndex(), 1);
    EXPECT_EQ(grid->offset(), offset);
}

TEST_F(DatasListViewTest, withOneRowVisibleTheGridNeverScrollsOnItsOwn)
{
    DatasListView *grid = open(50, 30);
    EXPECT_EQ(grid->visibleRange().first, grid->visibleRange().last);
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Down);
    EXPECT_EQ(grid->offset(), 0);
    EXPECT_EQ(grid->pageStep(), 0);
}

TEST_F(DatasListViewTest, aClickSelectsOnPressOnceThenTakesTheFocus)
{
    DatasListView *grid = open(50);
    grid->clearFocus();
    takeJournal();
    QTest::mouseClick(grid, Qt::LeftButton, {}, rowPoint(3));
    EXPECT_EQ(takeJournal(), (QStringList{"index 3", "id 1004", "focus 1"}));
    settle();
    EXPECT_EQ(takeJournal(), QStringList()) << "the press reported the row; nothing comes later";
    EXPECT_EQ(grid->selectedIndex(), 3);

    doubleClick(grid, rowPoint(5));
    settle();
    EXPECT_EQ(takeJournal(), (QStringList{"index 5", "id 1006", "index 5", "id 1006", "index 5",
                                          "id 1006", "validate 5"}));
    // A press in the tail below the last row only takes the focus.
    DatasListView *few = open(3);
    few->clearFocus();
    takeJournal();
    QTest::mouseClick(few, Qt::LeftButton, {}, QPoint(100, 3 * rowH + 20));
    EXPECT_EQ(takeJournal(), QStringList{"focus 1"});
}

// What the user does right after a click on row 3, within the double-click interval, is what
// stays once the interval is over: the click is not reported again behind the user's back.
TEST_F(DatasListViewTest, whatFollowsAClickWithinTheDoubleClickIntervalStays)
{
    struct Case
    {
        const char *name;
        std::function<void(DatasListView *, QLineEdit *)> then;
        qint64 selected;
        bool searchHasFocus;
    };
    int eyes = -1;
    const Case cases[] = {
        {"a click in the search box and typing",
         [](DatasListView *, QLineEdit *search) {
             QTest::mouseClick(search, Qt::LeftButton);
             QTest::keyClicks(search, "Dup");
         },
         1004, true},
        {"Down", [](DatasListView *grid, QLineEdit *) { QTest::keyClick(grid, Qt::Key_Down); },
         1005, false},
        {"End", [](DatasListView *grid, QLineEdit *) { QTest::keyClick(grid, Qt::Key_End); }, 1050,
         false},
        {"Home", [](DatasListView *grid, QLineEdit *) { QTest::keyClick(grid, Qt::Key_Home); },
         1001, false},
        {"a click on the eye of row 6",
         [this](DatasListView *grid, QLineEdit *) {
             QTest::mouseClick(grid, Qt::LeftButton, {},
                               screen->grid->partRect(6, 2, 0).center().toPoint());
         },
         1007, false},
    };
    host().show();
    QApplication::setActiveWindow(&host());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host()));
    for (const Case &c : cases) {
        DatasListView *grid = open(50);
        screen->controller.onEye = [&](int index) { eyes = index; };
        eyes = -1;
        auto *search = new QLineEdit(&host());
        search->setGeometry(0, 420, 200, 30);
        search->show();
        QTest::mouseClick(grid, Qt::LeftButton, {}, rowPoint(3));
        c.then(grid, search);
        settle();
        EXPECT_EQ(screen->selectedId, c.selected) << c.name;
        EXPECT_EQ(search->hasFocus(), c.searchHasFocus) << c.name;
        if (c.searchHasFocus) {
            EXPECT_EQ(search->text(), QStringLiteral("Dup")) << c.name;
        }
        if (c.selected == 1007) {
            EXPECT_EQ(eyes, 6) << c.name;
        }
        delete search;
    }
}

TEST_F(DatasListViewTest, secondaryPressSelectsThenOpensTheMenuOfTheNewRowAtThePointer)
{
    DatasListView *grid = open(50);
    press(Qt::Key_Down); // row 0 selected: its menu has "Supprimer"
    press(Qt::Key_Down); // row 1: "Voir le détail"
    takeJournal();
    const QPoint at = rowPoint(4, 150);
    QTest::mousePress(grid, Qt::RightButton, {}, at);
    QApplication::processEvents();
    EXPECT_EQ(takeJournal().mid(0, 2), (QStringList{"index 4", "id 1005"}));
    ZuMenuPopup *menu = grid->rowMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->cardRect().topLeft(), QPointF(grid->mapTo(grid->window(), at)));
    // The items are those of row 4, read after the selection.
    zuMenuList *list = menu->list();
    ASSERT_EQ(list->itemCount(), 3);
    EXPECT_EQ(list->options().items[2].key, "delete");
    QTest::keyClick(list, Qt::Key_End);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(grid->rowMenu(), nullptr);
    EXPECT_TRUE(takeJournal().contains("menu Ligne 4 delete"));
}

TEST_F(DatasListViewTest, theKeyboardReachesTheIconsAndTheMenuOfTheSelectedRow)
{
    DatasListView *grid = open(50);
    int eyes = -1;
    screen->controller.onEye = [&](int index) { eyes = index; };
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    takeJournal();
    const QRect eye = grid->partRect(1, 2, 0).toAlignedRect();
    const QImage rest = grid->grab().toImage();

    // Right reaches the row's icon (ringed, in its hover colour); Enter presses it on release.
    press(Qt::Key_Right);
    EXPECT_EQ(grid->keyboardPart(), (CellPartRef{2, 0}));
    const QImage reached = grid->grab().toImage();
    EXPECT_TRUE(anyPixel(reached, eye, 0xFF448AFF));
    EXPECT_NE(reached.copy(eye.adjusted(-4, -4, 4, 4)), rest.copy(eye.adjusted(-4, -4, 4, 4)));
    press(Qt::Key_Right);
    EXPECT_EQ(grid->keyboardPart(), (CellPartRef{2, 0})) << "the last part stays";
    QTest::keyPress(grid, Qt::Key_Return);
    EXPECT_EQ(eyes, -1);
    QTest::keyRelease(grid, Qt::Key_Return);
    EXPECT_EQ(eyes, 1);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(eyes, 1);
    EXPECT_EQ(takeJournal(), QStringList{}) << "no validation of the row";

    // Left comes back to the row, where Enter validates it again; a move leaves the part.
    press(Qt::Key_Left);
    EXPECT_FALSE(grid->keyboardPart().isValid());
    press(Qt::Key_Return);
    EXPECT_EQ(takeJournal(), (QStringList{"enter", "validate 1"}));
    press(Qt::Key_Right);
    press(Qt::Key_Down);
    takeJournal();
    EXPECT_FALSE(grid->keyboardPart().isValid()) << "the part was the previous row's";

    // The menu key and Shift+F10 open the selected row's menu under it.
    for (const auto &[key, modifiers] :
         {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
        QTest::keyClick(grid, key, modifiers);
        ZuMenuPopup *menu = grid->rowMenu();
        ASSERT_NE(menu, nullptr) << key;
        EXPECT_GE(menu->cardRect().top(),
                  grid->mapTo(grid->window(), grid->rowRect(2).topLeft().toPoint()).y())
            << "under the selected row";
        QTest::keyClick(menu->list(), Qt::Key_Escape);
        EXPECT_EQ(grid->rowMenu(), nullptr);
    }
}

TEST_F(DatasListViewTest, aMenuChoiceForARowThatHasGoneIsNotReported)
{
    DatasListView *grid = open(5);
    QTest::mousePress(grid, Qt::RightButton, {}, rowPoint(4));
    ASSERT_NE(grid->rowMenu(), nullptr);
    zuMenuList *list = grid->rowMenu()->list();
    // The data set lost rows meanwhile.
    screen->dataSet.fillWith(2);
    takeJournal();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(takeJournal().filter("menu").isEmpty());
}

TEST_F(DatasListViewTest, rowsShowTheSelectionAndTheHoverOfUnselectedRows)
{
    DatasListView *grid = open(50);
    screen->selectedId = 1003;
    screen->rebuild();
    const int x = 20;
    hover(grid, rowPoint(4, x));
    const QImage image = grid->grab().toImage();
    EXPECT_EQ(image.pixel(x, rowPoint(2).y()), DatasListView::selectedColor);
    EXPECT_EQ(image.pixel(x, rowPoint(4).y()), ZuCardContainer::overColor);
    EXPECT_EQ(image.pixel(x, rowPoint(5).y()), DatasListView::rowColor);
    // The bottom line of every cell.
    EXPECT_EQ(image.pixel(x, rowH - 1), BodyCellListView::borderColor);
    // Hovering the selected row keeps its colour.
    hover(grid, rowPoint(2, x));
    EXPECT_EQ(grid->grab().toImage().pixel(x, rowPoint(2).y()), DatasListView::selectedColor);
}

TEST_F(DatasListViewTest, cellsShareTheWidthByFlexAndTheIconIsHitTestedByTheGrid)
{
    DatasListView *grid = open(50);
    int eyes = -1;
    screen->controller.onEye = [&](int index) { eyes = index; };
    const QRectF name = grid->cellRect(2, 0);
    const QRectF code = grid->cellRect(2, 1);
    const QRectF eye = grid->cellRect(2, 2);
    // The icon cell keeps its natural width (10 + 18 + 10), the others share the rest 3 to 1.
    EXPECT_EQ(eye.width(), 38);
    EXPECT_EQ(eye.right(), 600);
    EXPECT_NEAR(name.width(), 3 * code.width(), 3); // edges on whole pixels
    EXPECT_EQ(grid->grab().toImage().pixel(qRound(code.right()) - 1, rowPoint(2).y()),
              BodyCellListView::borderColor);

    const QPoint icon = grid->partRect(2, 2, 0).center().toPoint();
    // Hover: the icon turns to its hover colour; the tooltip shows on the pointer's rest.
    hover(grid, icon);
    EXPECT_TRUE(
        anyPixel(grid->grab().toImage(), grid->partRect(2, 2, 0).toAlignedRect(), 0xFF448AFF));
    QHelpEvent help(QEvent::ToolTip, icon, grid->mapToGlobal(icon));
    QApplication::sendEvent(grid, &help);
    EXPECT_EQ(ZuTooltip::shownText(), "Voir le détail");
    ZuTooltip::hideText();

    takeJournal();
    QTest::mouseClick(grid, Qt::LeftButton, {}, icon);
    EXPECT_EQ(eyes, 2);
    settle();
    // The press selected the row; the icon's press is not also a tap of the row.
    EXPECT_EQ(takeJournal(), (QStringList{"index 2", "id 1003"}));
}

TEST_F(DatasListViewTest, rowsAreDescribedOnlyWhenShownAndAgainAfterEachRebuild)
{
    for (int rows : {50, 50000}) {
        DatasListView *grid = open(rows);
        GridController &controller = screen->controller;
        // Opening asks for the 11 rows on screen only.
        EXPECT_EQ(controller.calls, 11) << rows;
        EXPECT_EQ(controller.asked.first(), 0);
        EXPECT_EQ(controller.asked.last(), 10);
        // A repaint without rebuild asks for nothing.
        grid->repaint();
        EXPECT_EQ(controller.calls, 11) << rows;
        // A jump far down and a page step there: the screen rebuilds each time, and only the
        // rows then on screen are described again.
        press(Qt::Key_End);
        press(Qt::Key_PageUp);
        controller.asked.clear();
        controller.calls = 0;
        press(Qt::Key_PageUp);
        grid->repaint();
        EXPECT_EQ(controller.calls, 11) << rows;
        for (int index : controller.asked)
            EXPECT_TRUE(grid->visibleRange().contains(index)) << rows << " " << index;
        EXPECT_GE(grid->visibleRange().first, rows - 30);
        EXPECT_LE(grid->describedRowCount(), 11 + 8);
    }
}

// A rebuild shapes again only the rows that show otherwise: a row whose text changed is laid
// out anew (a name grown past its cell is cut, and no longer once short again), and a row
// described anew presses its own action.
TEST_F(DatasListViewTest, aRebuildShowsTheRowsAsTheyAreNow)
{
    DatasListView *grid = open(50);
    GridRow *first = screen->dataSet.rowOfId(1001);
    ASSERT_TRUE(first);
    grid->repaint();
    EXPECT_FALSE(grid->isCellTextCut(0, 0));

    first->Name = QStringLiteral("Une ligne dont le nom est bien trop long pour tenir dans la "
                                 "cellule qui le montre, même sur un écran large");
    screen->rebuild();
    grid->repaint();
    EXPECT_TRUE(grid->isCellTextCut(0, 0));

    first->Name = QStringLiteral("Ligne 0");
    screen->rebuild();
    grid->repaint();
    EXPECT_FALSE(grid->isCellTextCut(0, 0));

    int eyes = -1;
    screen->controller.onEye = [&](int index) { eyes = index; };
    screen->rebuild();
    grid->repaint();
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->partRect(1, 2, 0).center().toPoint());
    EXPECT_EQ(eyes, 1);
}

} // namespace

// The grid as assistive technologies see it: a list of its rows, each an item named by what it
// shows, whose eye is a button named by its tooltip that their press action presses. The
// keyboard's place is the selected row, then the button Right reaches in it.
TEST_F(DatasListViewTest, theGridIsAListOfNamedRowsWithTheirButtons)
{
    DatasListView *grid = open(30);
    QList<int> eyes;
    screen->controller.onEye = [&eyes](int index) { eyes.append(index); };
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(grid);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 30);

    QAccessibleInterface *third = list->child(2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->role(), QAccessible::ListItem);
    EXPECT_EQ(third->text(QAccessible::Name), QStringLiteral("Ligne 2, 1003"));
    EXPECT_EQ(third->parent(), list);
    EXPECT_FALSE(third->state().invisible);
    EXPECT_TRUE(list->child(29)->state().invisible) << "below the visible rows";
    ASSERT_EQ(third->childCount(), 1);
    QAccessibleInterface *eye = third->child(0);
    EXPECT_EQ(eye->role(), QAccessible::Button);
    EXPECT_EQ(eye->text(QAccessible::Name), QStringLiteral("Voir le détail"));
    EXPECT_TRUE(grid->rect().contains(grid->mapFromGlobal(eye->rect().center())));
    eye->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(eyes, QList<int>{2});

    // The keyboard's place.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(list->focusChild(), list->child(1));
    EXPECT_TRUE(list->child(1)->state().selected);
    EXPECT_TRUE(list->child(1)->state().focused);
    press(Qt::Key_Right);
    EXPECT_EQ(list->focusChild(), list->child(1)->child(0));
    EXPECT_TRUE(list->child(1)->child(0)->state().focused);
    EXPECT_FALSE(list->child(1)->state().focused);
}

// The grid is told by its name, else its window's title; an empty one says it holds nothing.
TEST_F(DatasListViewTest, theGridIsNamedAndAnEmptyOneSaysSo)
{
    host().setWindowTitle(QStringLiteral("Liste des clients"));
    const struct
    {
        int rows;
        QString ownName;
        QString told;
    } cases[] = {
        {3, {}, QStringLiteral("Liste des clients")},
        {0, {}, QStringLiteral("Liste des clients, aucune ligne")},
        {0, QStringLiteral("Demandes"), QStringLiteral("Demandes, aucune ligne")},
        {2, QStringLiteral("Demandes"), QStringLiteral("Demandes")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.told.toStdString());
        DatasListView *grid = open(c.rows);
        grid->setAccessibleName(c.ownName);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(grid);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->text(QAccessible::Name), c.told);
    }
}
