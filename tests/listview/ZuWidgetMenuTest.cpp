/*
 * Drives a menu anchor through mouse, keyboard and coroutine calls and checks which popup opens,
 * where it lies and what is reported. The fixture's anchor() creates the widget with its callbacks
 * wired to a journal, and tests compare the journal's lines with the exact sequence they expect.
 * Once the popup is open, keys go to its list instead of the anchor. Timed behaviour runs on the
 * test clock, which has to be advanced by hand. The list and popup exist only while the menu is
 * open, so pointers to them must not be used after closing.
 */
#include "KitTestSupport.h"

#include "common/widgets/kit/DesktopMetrics.h"
#include "common/widgets/kit/Glyphs.h"
#include "common/widgets/menu/ZuMenuPopup.h"
#include "common/widgets/menu/ZuWidgetMenu.h"
#include "common/widgets/menu/zuMenuContent.h"
#include "common/widgets/menu/zuMenuList.h"
#include "common/widgets/menu/zuMenuStyle.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyleHints>
#include <QTest>

#include <memory>

namespace {

// Key, id and caption all derive from the row number, so a report identifies its row: row 1 must
// give "k1" and 101.
QList<ZuMenuItem> makeItems(int count)
{
    QList<ZuMenuItem> items;
    for (int i = 0; i < count; ++i)
        items.append({.id = 100 + i,
                      .key = QStringLiteral("k%1").arg(i),
                      .text = QStringLiteral("Élément %1").arg(i),
                      .icon = Glyphs::edit});
    return items;
}

// Everything the anchor reports, in order.
struct Journal
{
    QStringList lines;
    std::vector<bool> focus;
    // Set by the fixture once the widget exists. Until then a reported item is logged as
    // "open=no", since there is no anchor to ask.
    ZuWidgetMenu *anchor = nullptr;

    // Replaces the four handlers set below, even if the test gave its own, and leaves others such
    // as onTapChild alone. The handlers capture this object, so the journal must outlive the
    // anchor's use of them.
    ZuWidgetMenuOptions wire(ZuWidgetMenuOptions o)
    {
        // Asks for the popup during the callback itself, which records whether it was already
        // closed when the item was reported.
        o.onSelectItem = [this](const ZuMenuItem &item) {
            lines << QStringLiteral("item %1 open=%2")
                         .arg(item.key)
                         .arg(anchor && anchor->popup() ? "yes" : "no");
        };
        o.onSelectId = [this](int id) { lines << QStringLiteral("id %1").arg(id); };
        o.onShowMenu = [this] { lines << "show"; };
        o.onHideMenu = [this] { lines << "hide"; };
        return o;
    }
    // The select handler is a constructor argument of the anchor and not one of its options, so it
    // is wired separately.
    ZuWidgetMenu::SelectHandler onSelect()
    {
        return [this](const QString &key) { lines << QStringLiteral("select %1").arg(key); };
    }
};

class ZuWidgetMenuTest : public KitWidgetTest
{
protected:
    void SetUp() override
    {
        KitWidgetTest::SetUp();
        host().resize(800, 600);
        // The menu bar height is a global shared by all tests. It is set again in TearDown so that
        // a test which raises it does not shift the popups of a later one.
        kit::menuBarHeight = 0;
    }
    void TearDown() override
    {
        kit::menuBarHeight = 0;
        KitWidgetTest::TearDown();
    }

    // By default the anchor's top left corner is at (100, 100), the base for the popup positions
    // expected below.
    ZuWidgetMenu *anchor(QList<ZuMenuItem> items, ZuWidgetMenuOptions options = {},
                         zuMenuPosition position = zuMenuPosition::belowright,
                         QPoint at = {100, 100})
    {
        auto *menu = new ZuWidgetMenu(std::move(items), position, journal.onSelect(),
                                      journal.wire(std::move(options)));
        // Must be set before a row is chosen, or the journal could not tell whether the popup was
        // open.
        journal.anchor = menu;
        place(menu);
        menu->move(at);
        return menu;
    }
    void settle()
    {
        // Lets anything that waits for the end of the double-click interval run, so that one click
        // is complete before the test goes on.
        clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
    }
    // A click, then the window system's answers (the popup's activation) delivered.
    void click(QWidget *w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        settle();
        QApplication::processEvents();
    }
    // Valid only while the menu is open, because popup() is dereferenced without a check.
    static zuMenuList *list(ZuWidgetMenu *menu) { return menu->popup()->list(); }
    static void key(ZuWidgetMenu *menu, int key)
    {
        QTest::keyClick(list(menu), static_cast<Qt::Key>(key));
    }

    Journal journal;
};

TEST_F(ZuWidgetMenuTest, defaultAnchorIsTheThreeDotGlyphWithTenPixelsAround)
{
    auto *menu = anchor(makeItems(2));
    // A glyph of 24 with 10 on each side makes 44.
    EXPECT_EQ(menu->sizeHint(), QSize(44, 44));
    EXPECT_EQ(menu->rowHeight(), 30);
    EXPECT_EQ(menu->rememberedIndex(), 0);
    // A hidden anchor is an empty box.
    menu->setOptions(makeItems(2), zuMenuPosition::belowright, {}, {.visible = false});
    EXPECT_EQ(menu->sizeHint(), QSize(0, 0));
}

TEST_F(ZuWidgetMenuTest, clickOpensThePopupAtTheMenuLocationAndAChoiceReportsInOrder)
{
    auto *menu =
        anchor(makeItems(3),
               {.onFocusChange = [this](QWidget *w) { journal.focus.push_back(w->hasFocus()); },
                .onTapChild = [&] { journal.lines << "tap"; }});
    click(menu);
    ASSERT_TRUE(menu->isMenuOpen());
    ASSERT_NE(menu->popup(), nullptr);
    // Rows of 30: 3 x 30 + 2 + 1 = 93, popup 95; starts at the anchor's centre (belowright).
    const QRectF card = menu->popup()->cardRect();
    EXPECT_EQ(card.height(), 95);
    // The anchor is 44 x 44, so its centre is 22 from its corner. The popup fits in the 800 x 600
    // window from there and is not moved.
    EXPECT_EQ(card.topLeft(), QPointF(100 + 22, 100 + 22));
    EXPECT_EQ(journal.lines, QStringList{"show"});
    EXPECT_TRUE(list(menu)->hasFocus());

    // The highlight starts on row 0, so Down leads to row 1 and the choice reports k1 and 101.
    key(menu, Qt::Key_Down);
    key(menu, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(menu->isMenuOpen());
    // The popup is gone before the item is reported, so a handler may open something else. The tap
    // comes last, after the hide.
    EXPECT_EQ(journal.lines,
              (QStringList{"show", "item k1 open=no", "select k1", "id 101", "hide", "tap"}));
    EXPECT_EQ(menu->rememberedIndex(), 1);
    EXPECT_TRUE(menu->hasFocus());
    ASSERT_FALSE(journal.focus.empty());
    // Only the last focus report is fixed: closing the popup must end with the focus back on the
    // anchor.
    EXPECT_TRUE(journal.focus.back());
}

TEST_F(ZuWidgetMenuTest, popupKeysMoveTheHighlight)
{
    auto *menu = anchor(makeItems(5));
    struct Step
    {
        int key;
        int highlighted;
    };
    // Starts at 0; Up wraps to the last, Down wraps to the first, Page Down stops at the last.
    const Step steps[] = {{Qt::Key_Up, 4},       {Qt::Key_Down, 0}, {Qt::Key_End, 4},
                          {Qt::Key_PageDown, 4}, {Qt::Key_Down, 0}, {Qt::Key_PageUp, 0},
                          {Qt::Key_PageDown, 4}, {Qt::Key_Home, 0}, {Qt::Key_Tab, 0},
                          {Qt::Key_PageUp, 0},   {Qt::Key_Down, 1}};
    click(menu);
    // Each step starts from the row the previous one reached, so the table cannot be reordered
    // freely. Tab moves nothing and does not close the menu.
    for (const Step &s : steps) {
        key(menu, s.key);
        EXPECT_EQ(list(menu)->highlightedIndex(), s.highlighted) << s.key;
    }
    // Page steps move by the visible rows: five rows all shown, highest - lowest = 4.
    EXPECT_EQ(list(menu)->pageStep(), 4);
    EXPECT_TRUE(menu->isMenuOpen());
}

TEST_F(ZuWidgetMenuTest, escapeAndOutsidePressCloseWithoutChoiceAndStillHide)
{
    auto *menu = anchor(makeItems(3));
    click(menu);
    key(menu, Qt::Key_Escape);
    EXPECT_FALSE(menu->isMenuOpen());
    // Escape gives "hide" without any of the selection reports, and so does the press outside
    // below.
    EXPECT_EQ(journal.lines, (QStringList{"show", "hide"}));

    journal.lines.clear();
    click(menu);
    ASSERT_TRUE(menu->isMenuOpen());
    // A press on the window outside the card, as the window system delivers it.
    QTest::mousePress(host().windowHandle(), Qt::LeftButton, {}, QPoint(600, 500));
    // The press at y = 500 is well below the card, which starts at 122 and is 95 high.
    QApplication::processEvents();
    EXPECT_FALSE(menu->isMenuOpen());
    EXPECT_EQ(journal.lines, (QStringList{"show", "hide"}));
}

TEST_F(ZuWidgetMenuTest, hoveringARowHighlightsItAndAClickChoosesIt)
{
    auto *menu = anchor(makeItems(4));
    click(menu);
    zuMenuList *rows = list(menu);
    const QPoint third = rows->rowRect(2).center().toPoint();
    QTest::mouseMove(rows, third);
    EXPECT_EQ(rows->highlightedIndex(), 2);
    // The highlighted row is painted 0xFFE6E6E6, the others show the card's 0xFFF5F5F5.
    const QImage image = menu->popup()->grab().toImage();
    // The image covers the whole popup while row positions are relative to the list, so the list's
    // own position has to be added.
    const QPoint offset = rows->mapTo(menu->popup(), QPoint(0, 0));
    // Sampled near the right edge, away from the icon and the caption, where only the row's
    // background should show.
    EXPECT_EQ(image.pixel(offset + QPoint(rows->width() - 12, third.y())), zuMenuStyle::highlight);
    EXPECT_EQ(image.pixel(offset + QPoint(rows->width() - 12, rows->rowRect(0).center().y())),
              zuMenuStyle::background);
    QTest::mouseClick(rows, Qt::LeftButton, {}, third);
    EXPECT_EQ(journal.lines,
              (QStringList{"show", "item k2 open=no", "select k2", "id 102", "hide"}));
}

TEST_F(ZuWidgetMenuTest, secondaryClickModeOpensAtThePointerAndPrimaryClickOnlyTaps)
{
    auto *menu = anchor(makeItems(3), {.onTapChild = [this] { journal.lines << "tap"; },
                                       .rightclickbehavior = true});
    // With rightclickbehavior set, the primary click still reports a tap but opens nothing.
    click(menu);
    EXPECT_FALSE(menu->isMenuOpen());
    EXPECT_EQ(journal.lines, QStringList{"tap"});

    QTest::mousePress(menu, Qt::RightButton, {}, QPoint(5, 7));
    ASSERT_TRUE(menu->isMenuOpen());
    // The pointer position is relative to the anchor: (100, 100) + (5, 7). The press alone opens
    // the menu, with no release and no clock advance.
    EXPECT_EQ(menu->popup()->cardRect().topLeft(), QPointF(105, 107));
    key(menu, Qt::Key_Escape);
}

TEST_F(ZuWidgetMenuTest, anAnchorWithoutItemsOpensNothingAndTheNextEnterOnlyClearsTheFlag)
{
    auto *menu = anchor({}, {.onFocusChange = [](QWidget *) {}});
    click(menu);
    EXPECT_FALSE(menu->isMenuOpen());
    EXPECT_TRUE(journal.lines.isEmpty());
    // The flag is set even though no popup appeared, so the Enter that follows is used up by
    // clearing it.
    EXPECT_TRUE(menu->justShown());
    menu->setFocus();
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_FALSE(menu->justShown());

    // With items: the first Enter after a popup opened by the mouse only clears the flag.
    menu->setOptions(makeItems(2), zuMenuPosition::belowright, journal.onSelect(),
                     journal.wire({.onFocusChange = [](QWidget *) {}}));
    click(menu);
    key(menu, Qt::Key_Escape);
    ASSERT_TRUE(menu->hasFocus());
    QTest::keyClick(menu, Qt::Key_Return);
    // The first Enter after the mouse opening is spent on the flag, and only the second one opens
    // the menu.
    EXPECT_FALSE(menu->isMenuOpen());
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_TRUE(menu->isMenuOpen());
    key(menu, Qt::Key_Escape);
    // A popup opened by Enter clears the flag when it closes: the next Enter opens again.
    EXPECT_FALSE(menu->justShown());
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_TRUE(menu->isMenuOpen());
    key(menu, Qt::Key_Escape);
}

TEST_F(ZuWidgetMenuTest, enterIsIgnoredWithoutFocusHandlerAndKeysAreNeverConsumed)
{
    QStringList keys;
    auto *menu = anchor(
        makeItems(2),
        {.enableEnterKey = false,
         .onFocusChange = [](QWidget *) {},
         .onKeyboardKey = [&](const QKeyEvent &e) { keys << QKeySequence(e.key()).toString(); }});
    menu->setFocus();
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_FALSE(menu->isMenuOpen());
    // With enableEnterKey off, Return neither opens the menu nor reaches onKeyboardKey.
    EXPECT_TRUE(keys.isEmpty());

    menu->setOptions(
        makeItems(2), zuMenuPosition::belowright, {},
        {.onFocusChange = [](QWidget *) {},
         .onKeyboardKey = [&](const QKeyEvent &e) { keys << QKeySequence(e.key()).toString(); }});
    // The event is built by hand because its accepted flag is needed afterwards. Qt creates events
    // as accepted, so a cleared flag shows that the anchor passed the key on although its handler
    // saw it.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(menu, &press);
    EXPECT_FALSE(press.isAccepted());
    EXPECT_EQ(keys, QStringList{"A"});
}

TEST_F(ZuWidgetMenuTest, theIndexOptionIsTakenOnlyUntilTheUserHasChosen)
{
    auto *menu = anchor(makeItems(5), {.index = 2});
    EXPECT_EQ(menu->rememberedIndex(), 2);
    click(menu);
    EXPECT_EQ(list(menu)->highlightedIndex(), 2);
    key(menu, Qt::Key_Down);
    key(menu, Qt::Key_Return);
    // Down moves from the preset row 2 to row 3, and choosing that row replaces the preset.
    EXPECT_EQ(menu->rememberedIndex(), 3);
    menu->setOptions(makeItems(5), zuMenuPosition::belowright, {}, {.index = 1});
    // The new option asks for row 1 but comes after a user's choice, so row 3 stays.
    EXPECT_EQ(menu->rememberedIndex(), 3);
    click(menu);
    EXPECT_EQ(list(menu)->highlightedIndex(), 3);
    key(menu, Qt::Key_Escape);
}

TEST_F(ZuWidgetMenuTest, aStaleRememberedIndexIsBroughtIntoTheListAndNeverReportsABlankItem)
{
    auto *menu = anchor(makeItems(5));
    click(menu);
    key(menu, Qt::Key_End);
    key(menu, Qt::Key_Return);
    // Row 4 is the last of five and will not exist in the shorter list set next.
    ASSERT_EQ(menu->rememberedIndex(), 4);
    journal.lines.clear();

    // The list became shorter (a combo box given fewer values).
    menu->setOptions(makeItems(2), zuMenuPosition::belowright, journal.onSelect(),
                     journal.wire({}));
    click(menu);
    // Index 4 is brought back to 1, the last of the two rows, so Return finds a real item to
    // report.
    EXPECT_EQ(list(menu)->highlightedIndex(), 1);
    key(menu, Qt::Key_Return);
    EXPECT_EQ(journal.lines,
              (QStringList{"show", "item k1 open=no", "select k1", "id 101", "hide"}));
}

TEST_F(ZuWidgetMenuTest, choosingAnIndexWithoutItemClosesWithoutReporting)
{
    auto *menu = anchor(makeItems(2));
    click(menu);
    // The handler is copied, not referenced, since calling it closes the popup that owns the list.
    const auto onChoose = list(menu)->options().onChoose;
    // Index 7 has no item among two rows: the popup closes with its "hide", nothing is selected
    // and the remembered row stays 0.
    onChoose(7);
    EXPECT_FALSE(menu->isMenuOpen());
    EXPECT_EQ(journal.lines, (QStringList{"show", "hide"}));
    EXPECT_EQ(menu->rememberedIndex(), 0);
}

TEST_F(ZuWidgetMenuTest, aForcedOpeningHappensWithinTenMillisecondsAndClearsTheRequest)
{
    auto *menu = anchor(makeItems(2));
    menu->setOptions(makeItems(2), zuMenuPosition::belowright, {}, {.forceShowMenu = true});
    // Setting the option does not open the menu within the call; the opening waits for the clock.
    EXPECT_FALSE(menu->isMenuOpen());
    clock().advance(10);
    EXPECT_TRUE(menu->isMenuOpen());
    // The anchor clears the request in its own options. Without that the menu could open again
    // after Escape, which the further 20 ms below rule out.
    EXPECT_FALSE(menu->options().forceShowMenu);
    key(menu, Qt::Key_Escape);
    clock().advance(20);
    EXPECT_FALSE(menu->isMenuOpen());
}

TEST_F(ZuWidgetMenuTest, longListsScrollTheHighlightIntoViewAndKeepTheReservedBottomClear)
{
    // The reserved height has to be set before the menu opens, as the popup is placed at that
    // moment.
    kit::menuBarHeight = 30;
    host().resize(800, 500);
    auto *menu = anchor(makeItems(25), {}, zuMenuPosition::belowright, QPoint(100, 10));
    click(menu);
    const QRectF card = menu->popup()->cardRect();
    // Twenty visible rows need 602, more than the 470 available, so the height becomes 450.
    // Starting at the anchor's centre, y = 32, it would end at 482, past the reserve, so it is
    // moved up to end at 460.
    EXPECT_EQ(card.height(), 500 - 30 - 20);
    EXPECT_EQ(card.bottom(), 500 - 30 - 10);
    zuMenuList *rows = list(menu);
    EXPECT_EQ(rows->visibleRange().first, 0);
    key(menu, Qt::Key_End);
    EXPECT_EQ(rows->visibleRange().last, 24);
    key(menu, Qt::Key_Down); // wraps to the first row, scrolled back to the top
    EXPECT_EQ(rows->visibleRange().first, 0);
    EXPECT_EQ(rows->highlightedIndex(), 0);
    key(menu, Qt::Key_Escape);
}

TEST_F(ZuWidgetMenuTest, showMenuCompletesWhenThePopupClosesAndAtOnceWithoutItems)
{
    auto *menu = anchor(makeItems(2));
    bool done = false;
    // The captures live in the lambda object, not in the coroutine's frame. `wait` is therefore a
    // named local that lasts until the suspended call has resumed.
    auto wait = [&]() -> QCoro::Task<> {
        co_await menu->showMenu(QPoint(300, 200));
        done = true;
    };
    // A QCoro task starts running at once, so the menu is open when this returns, while the code
    // after co_await has not yet run.
    wait();
    EXPECT_FALSE(done);
    EXPECT_EQ(menu->popup()->cardRect().topLeft(), QPointF(300, 200));
    key(menu, Qt::Key_Escape);
    // Escape resumes the waiting coroutine during the key event itself, with no further event
    // processing needed.
    EXPECT_TRUE(done);

    menu->setOptions({}, zuMenuPosition::belowright, {}, {});
    done = false;
    wait();
    // With no items there is no popup to wait for, so the coroutine runs to its end inside the
    // call.
    EXPECT_TRUE(done);
}

TEST_F(ZuWidgetMenuTest, removingTheAnchorWhileThePopupIsOpenEndsTheWait)
{
    auto *menu = anchor(makeItems(2), {.onTapChild = [this] { journal.lines << "tap"; }});
    click(menu);
    // QPointer turns null when its object is destroyed, which lets the test see that the popup
    // goes together with its anchor.
    QPointer<ZuMenuPopup> popup = menu->popup();
    ASSERT_TRUE(popup);
    delete menu;
    EXPECT_FALSE(popup);
    // Runs the events still queued after the deletion; none of them may add a "hide" or a "tap"
    // for the removed anchor.
    QApplication::processEvents();
    EXPECT_EQ(journal.lines, QStringList{"show"});
}

} // namespace
