/*
 * Checks when a header caption can be pressed, how the order triangle is drawn and whether header
 * cells line up with body cells. Cells are given a known size, then read back through their child
 * widgets, their geometry and the pixels of a grabbed image. Some tests replace the options of a
 * cell already shown, so they also cover the removal of what earlier options had added.
 */
#include "KitTestSupport.h"

#include "common/widgets/datas_listview/FlexSpans.h"
#include "common/widgets/datas_listview/HeaderCellListView.h"
#include "common/widgets/datas_listview/ListRowPainter.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/painted/ZuDrawLine.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

namespace {

class HeaderCellTest : public KitWidgetTest
{
};

// Dark pixels of the triangle in one row of the cell.
int markPixels(const QImage &image, int y)
{
    int count = 0;
    // In a cell 120 wide, x stops at 118 so that the right border in column 119 is not counted as
    // part of the triangle.
    for (int x = 100; x < 119; ++x)
        count += qGray(image.pixel(x, y)) < 160;
    return count;
}

TEST_F(HeaderCellTest, theCaptionIsALinkForThePointerAndTheKeyboardOnlyWhenItCanOrder)
{
    int orders = 0;
    const auto onOrder = [&] { ++orders; };
    struct Case
    {
        const char *name;
        HeaderCellListViewOptions options;
        bool link;
        bool triangle;
    };
    const Case cases[] = {
        {"sortable", {.onOrder = onOrder}, true, false},
        {"ordered", {.onOrder = onOrder, .order = true}, true, true},
        {"disabled", {.enable = false, .onOrder = onOrder, .order = true}, false, false},
        {"no handler", {.order = true}, false, true},
    };
    for (const Case &c : cases) {
        // A disabled cell loses both link and triangle even with a handler and an order, while a
        // missing handler removes only the link.
        auto *cell = place(new HeaderCellListView(1, "Code", c.options), QSize(120, 30));
        EXPECT_EQ(cell->caption()->options().link, c.link) << c.name;
        EXPECT_EQ(cell->triangle() != nullptr, c.triangle) << c.name;
        EXPECT_EQ(cell->caption()->options().textColor, HeaderCellListView::captionColor);
        orders = 0;
        QTest::mouseClick(cell->caption(), Qt::LeftButton);
        // Lets the double-click interval run out before the count is read, so that the click
        // stands as a single one.
        clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
        EXPECT_EQ(orders, c.link ? 1 : 0) << c.name;
        // The keyboard sorts as the pointer does: the link takes Tab, Space presses it.
        EXPECT_EQ(bool(cell->caption()->focusPolicy() & Qt::TabFocus), c.link) << c.name;
        if (c.link) {
            cell->caption()->setFocus(Qt::TabFocusReason);
            QTest::keyPress(cell->caption(), Qt::Key_Space);
            QTest::keyRelease(cell->caption(), Qt::Key_Space);
            // One order from the mouse click plus one from Space; the counter is reset for each
            // case.
            EXPECT_EQ(orders, 2) << c.name;
        }
        delete cell;
    }
}

TEST_F(HeaderCellTest, theTriangleSitsInTheBottomRightCornerAndFollowsTheDirection)
{
    auto *cell = place(new HeaderCellListView(1, "Nom", {.order = true, .rightBorder = true}),
                       QSize(120, 30));
    ASSERT_NE(cell->triangle(), nullptr);
    // The triangle's box is 8 x 6 and leaves one pixel for the right border: left is 120 - 1 - 8 =
    // 111, top is 30 - 6 = 24.
    EXPECT_EQ(cell->triangle()->geometry(), QRect(120 - 1 - 8, 30 - 6, 8, 6));
    const QImage down = cell->grab().toImage();
    // Down for asc: the wide edge on top (rows 25 to 28 hold the 6 x 4 triangle).
    EXPECT_GT(markPixels(down, 25), markPixels(down, 28));
    EXPECT_EQ(down.pixel(119, 10), HeaderCellListView::borderColor);
    // The new options replace the old ones entirely. As rightBorder is not repeated, the border
    // must vanish from column 119.
    cell->setOptions(1, "Nom", {.order = true, .orderDirection = OrderDirections::desc});
    const QImage up = cell->grab().toImage();
    EXPECT_LT(markPixels(up, 25), markPixels(up, 28));
    EXPECT_NE(up.pixel(119, 10), HeaderCellListView::borderColor);
    // Without order the triangle goes.
    cell->setOptions(1, "Nom", {});
    EXPECT_EQ(cell->triangle(), nullptr);
    EXPECT_EQ(markPixels(cell->grab().toImage(), 26), 0);
}

TEST_F(HeaderCellTest, headerAndBodyCellsShareTheRowWidthAlike)
{
    // Each pair is flex and natural width. The fixed cell takes 40 of 840, and the other 800 is
    // shared by 1 + 5 + 2 = 8 parts of 100, giving widths 100, 500, 40 and 200.
    EXPECT_EQ(flexSpans({{1, 0}, {5, 0}, {0, 40}, {2, 0}}, 840),
              (std::vector<std::pair<qreal, qreal>>{{0, 100}, {100, 600}, {600, 640}, {640, 840}}));
    // Nothing left for the flexible cells when the natural ones fill the row.
    EXPECT_EQ(flexSpans({{1, 0}, {0, 300}}, 200),
              (std::vector<std::pair<qreal, qreal>>{{0, 0}, {0, 300}}));

    auto *row = new QWidget;
    auto *layout = new ListRowLayout(row);
    auto *code = new HeaderCellListView(1, "Code", {.rightBorder = true});
    auto *name = new HeaderCellListView(5, "Client");
    layout->addWidget(code);
    layout->addWidget(name);
    place(row, QSize(600, 30));
    const RowGeometry body = ListRowPainter::layout(
        {{{.flex = 1, .rightBorder = true, .text = "00007"}, {.flex = 5, .text = "Dupont"}}}, 600);
    // QRect::right() is the last pixel inside the box, hence the + 1 to compare it with the body's
    // real edge. Flex 1 and 5 over 600 put that edge at 100.
    EXPECT_EQ(code->geometry().right() + 1, body.cells[0].box.right());
    EXPECT_EQ(name->geometry().left(), body.cells[1].box.left());
    EXPECT_EQ(name->geometry().right() + 1, 600);
}

} // namespace
