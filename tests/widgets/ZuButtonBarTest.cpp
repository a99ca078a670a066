#include "KitTestSupport.h"

#include "common/widgets/buttonbar/ZuButtonBar.h"
#include "common/widgets/gesture/ZuTooltip.h"
#include "common/widgets/kit/Glyphs.h"

#include <QApplication>
#include <QHelpEvent>
#include <QStyleHints>
#include <QTest>

namespace {

using S = ZuButtonBarItemStyles;

class ZuButtonBarTest : public KitWidgetTest
{
protected:
    ZuIcon *iconAt(ZuButtonBar *bar, int i)
    {
        return qobject_cast<ZuIcon *>(bar->itemWidgets()[i]);
    }
    void press(QWidget *w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
    }
};

TEST_F(ZuButtonBarTest, tooltipAndCaptionByPreset)
{
    struct Case
    {
        const char *name;
        S style;
        ZuButtonBarItem item;
        QString tooltip;
        bool caption;
    };
    const Case cases[] = {
        {"main bar: caption, no tooltip",
         S::mainbuttonbar,
         {.key = "customer", .icon = Glyphs::people, .text = "Clients"},
         "",
         true},
        {"data list: tooltip, no caption",
         S::datalist,
         {.key = "add", .tooltip = QString("Ajouter une demande"), .icon = Glyphs::add},
         "Ajouter une demande",
         false},
        {"modal: tooltip falls back to the text",
         S::modaldialog,
         {.key = "connection", .icon = Glyphs::link, .text = "Connexion"},
         "Connexion",
         false},
        {"empty tooltip shows none",
         S::modaldialog,
         {.key = "json", .tooltip = QString(), .icon = Glyphs::code, .text = "JSON"},
         "",
         false},
    };
    for (const Case &c : cases) {
        auto *bar = place(new ZuButtonBar({c.item}, {}, c.style));
        ZuIcon *icon = iconAt(bar, 0);
        ASSERT_NE(icon, nullptr) << c.name;
        EXPECT_EQ(icon->options().tooltip, c.tooltip) << c.name;
        EXPECT_EQ(icon->caption() != nullptr, c.caption) << c.name;
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), icon->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(icon, &help);
        EXPECT_EQ(ZuTooltip::shownText(), c.tooltip) << c.name;
        ZuTooltip::hideText();
        delete bar;
    }
}

TEST_F(ZuButtonBarTest, presetLooks)
{
    auto *main = place(new ZuButtonBar(
        {{.key = "request", .icon = Glyphs::receipt, .text = "Demandes"}}, {}, S::mainbuttonbar));
    ZuIcon *icon = iconAt(main, 0);
    EXPECT_EQ(icon->currentColor(), 0x992196F3u);
    EXPECT_EQ(icon->width(), 70);
    EXPECT_EQ(*icon->options().iconSizeOver, 28);
    EXPECT_EQ(*icon->options().backColorOver, 0x1F000000u);
    EXPECT_EQ(icon->caption()->options().textColor, 0xFF787878u);

    auto *list = place(new ZuButtonBar({{.key = "edit", .icon = Glyphs::edit}}, {}, S::datalist));
    ZuIcon *edit = iconAt(list, 0);
    EXPECT_EQ(edit->currentColor(), 0xFF787878u);
    EXPECT_EQ(*edit->options().iconColorOver, 0xFF448AFFu);
    EXPECT_EQ(*edit->options().iconColorPressed, 0xFF2196F3u);
    EXPECT_FALSE(edit->options().circleVisible);
    EXPECT_EQ(edit->options().padding, QMargins(0, 0, 10, 0));

    auto *own =
        place(new ZuButtonBar({{.key = "save", .iconColor = 0xFF4CAF50}}, {}, S::modaldialog));
    EXPECT_EQ(iconAt(own, 0)->currentColor(), 0xFF4CAF50u);
    EXPECT_EQ(*iconAt(own, 0)->options().iconColorOver, 0xFF448AFFu);
    EXPECT_EQ(iconAt(own, 0)->currentGlyph(), Glyphs::clear); // no icon: the cross
}

TEST_F(ZuButtonBarTest, invisibleItemLeavesItsNeighboursAdjacent)
{
    auto *bar = place(new ZuButtonBar({{.key = "add", .icon = Glyphs::add},
                                       {.key = "edit", .visible = false, .icon = Glyphs::edit},
                                       {.key = "delete", .icon = Glyphs::remove}},
                                      {}, S::modaldialog, {.padding = QMargins()}));
    ASSERT_EQ(bar->itemWidgets().size(), 2);
    EXPECT_EQ(bar->itemWidgets()[0]->geometry().right() + 1, bar->itemWidgets()[1]->x());

    ZuButtonBar hidden({{.key = "add"}}, {}, S::datalist, {.visible = false});
    EXPECT_TRUE(hidden.itemWidgets().isEmpty());
    EXPECT_EQ(hidden.sizeHint(), QSize(0, 0));
}

TEST_F(ZuButtonBarTest, pressesGoToTheItemActionOrTheBar)
{
    QStringList calls;
    auto *bar = place(new ZuButtonBar(
        {{.key = "add", .icon = Glyphs::add},
         {.key = "divider", .type = ZuButtonBarItemTypes::divider},
         {.key = "show", .icon = Glyphs::eye, .onPressed = [&] { calls << "own"; }},
         {.key = "delete", .enabled = false, .icon = Glyphs::remove}},
        [&](const QString &key) { calls << key; }, S::datalist));
    ASSERT_EQ(bar->itemWidgets().size(), 4);
    EXPECT_NE(qobject_cast<ZuButtonBarDivider *>(bar->itemWidgets()[1]), nullptr);
    EXPECT_EQ(bar->itemWidgets()[1]->sizeHint(), QSize(11, 18));
    press(bar->itemWidgets()[0]);
    press(bar->itemWidgets()[2]);
    press(bar->itemWidgets()[3]);
    EXPECT_EQ(calls, QStringList({"add", "own"}));
    EXPECT_EQ(iconAt(bar, 3)->currentColor(), 0xFF969696u);
}

} // namespace

namespace {

TEST_F(ZuButtonBarTest, rebuildingTheBarFromAnItemPressIsSafe)
{
    ZuButtonBar *bar = nullptr;
    int rebuilds = 0;
    std::function<void(const QString &)> onPressed = [&](const QString &) {
        ++rebuilds;
        bar->setOptions({{.key = "add", .enabled = false, .icon = Glyphs::add}}, onPressed,
                        S::datalist, {});
    };
    bar = place(new ZuButtonBar({{.key = "add", .icon = Glyphs::add}}, onPressed, S::datalist));
    press(bar->itemWidgets()[0]);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(rebuilds, 1);
    ASSERT_EQ(bar->itemWidgets().size(), 1);
    EXPECT_FALSE(static_cast<ZuIcon *>(bar->itemWidgets()[0])->options().enabled);
}

} // namespace

// The shell rebuilds the bar at every tick of a connection change: a click waiting out the
// double-click interval when the look changes still acts.
TEST_F(ZuButtonBarTest, aRebuildWithTheSameKindsOfItemsKeepsTheButtonsAndAPendingTap)
{
    int pressed = 0;
    const auto items = [&pressed](Glyph icon) {
        return QList<ZuButtonBarItem>{
            {.key = "connection",
             .icon = icon,
             .text = "Connexion",
             .onPressed = [&pressed] { ++pressed; }},
            {.key = "customer", .icon = Glyphs::people, .text = "Clients"}};
    };
    auto *bar = place(new ZuButtonBar(items(Glyphs::plugOff), {}, S::mainbuttonbar));
    ZuIcon *connection = iconAt(bar, 0);
    QTest::mouseClick(connection, Qt::LeftButton, {}, connection->rect().center());

    bar->setOptions(items(Glyphs::plug), {}, S::mainbuttonbar, {});
    EXPECT_EQ(iconAt(bar, 0), connection) << "the same button, with its new look";
    EXPECT_EQ(connection->currentGlyph(), Glyphs::plug);
    clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
    EXPECT_EQ(pressed, 1);

    // Another row: made again.
    QList<ZuButtonBarItem> three = items(Glyphs::plug);
    three.append({.key = "request", .icon = Glyphs::upload, .text = "Demandes"});
    bar->setOptions(three, {}, S::mainbuttonbar, {});
    ASSERT_EQ(bar->itemWidgets().size(), 3);
    EXPECT_NE(iconAt(bar, 0), connection);
}
