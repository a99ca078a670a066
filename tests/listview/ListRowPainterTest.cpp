/*
 * Tests how a list row is laid out and painted, without building a list widget.
 * ListRowPainter::layout turns a row and a width into a box for each cell and a rectangle for each
 * part, and paint draws the row with that same geometry. Positions are checked on the geometry
 * alone, while colours are searched for in an image made by render(). Text widths depend on the
 * font, so the tests compare edges with each other or allow one pixel of tolerance.
 */
#include "KitTestSupport.h"

#include "common/widgets/datas_listview/ListRowPainter.h"
#include "common/widgets/kit/Glyphs.h"

#include <QImage>
#include <QPainter>

namespace {

class ListRowPainterTest : public KitWidgetTest
{
protected:
    static QImage render(const ListRow &row, qreal width)
    {
        QImage image(int(width), int(BodyCellListView::height), QImage::Format_ARGB32);
        // A new QImage holds undefined pixels. The white ground makes any colour found later one
        // that was really painted.
        image.fill(Qt::white);
        QPainter painter(&image);
        // Layout and painting must get the same row and width, as the geometry's cells and parts
        // are matched to those of the row.
        ListRowPainter::paint(painter, row, ListRowPainter::layout(row, width));
        return image;
    }
};

TEST_F(ListRowPainterTest, onlyIconsAndEnabledButtonsWithAnActionReactToThePointer)
{
    const auto press = [] {};
    struct Case
    {
        const char *name;
        CellPart part;
        bool interactive;
    };
    const Case cases[] = {
        {"icon with action", CellIcon{.icon = Glyphs::eye, .onPressed = press}, true},
        {"icon without action", CellIcon{.icon = Glyphs::eye}, false},
        {"button", CellButton{.text = "Envoyer", .onPressed = press}, true},
        {"disabled button", CellButton{.text = "Envoyer", .enabled = false, .onPressed = press},
         false},
        {"text", CellText{.text = "Statut"}, false},
        {"gap", CellGap{}, false},
    };
    for (const Case &c : cases) {
        // Both functions have to agree for every part: one that reacts to the pointer also has an
        // action to run, and one that does not react yields none, even when a disabled button
        // carries a handler.
        EXPECT_EQ(ListRowPainter::isInteractive(c.part), c.interactive) << c.name;
        EXPECT_EQ(static_cast<bool>(ListRowPainter::pressActionOf(c.part)), c.interactive)
            << c.name;
    }
}

TEST_F(ListRowPainterTest, aDisabledButtonTakesItsDisabledColours)
{
    // The normal colour differs from all the disabled ones, so its presence anywhere in the image
    // would show that the disabled state was ignored.
    const ListRow row{{{.flex = 1,
                        .alignment = Qt::AlignCenter,
                        .child = CellContent{{CellButton{.text = "Envoyer",
                                                         .icon = Glyphs::send,
                                                         .color = 0xFFE91E63,
                                                         .enabled = false,
                                                         .disableColor = 0xFFA5D6A7,
                                                         .disableIconColor = 0xFFFFFFFF,
                                                         .disableTextColor = 0xFFFFFFFF}}}}}};
    const RowGeometry geometry = ListRowPainter::layout(row, 200);
    const QRectF button = geometry.cells[0].parts[0].rect;
    EXPECT_EQ(button.height(), 24);
    const QImage image = render(row, 200);
    // The button's rectangle may have fractional edges; toAlignedRect widens it to the whole
    // pixels that contain it.
    EXPECT_TRUE(anyPixel(image, button.toAlignedRect(), 0xFFA5D6A7));
    EXPECT_FALSE(anyPixel(image, image.rect(), 0xFFE91E63));
}

TEST_F(ListRowPainterTest, contentIsPlacedByTheCellsAlignmentAndTwoLineTextsStack)
{
    const ListRow row{
        {{.flex = 1,
          .alignment = Qt::AlignCenter,
          .child = CellContent{{CellText{
              .text = "FA-2024-0120", .textBelow = "04/03/2024", .align = ZuTextAlign::center}}}},
         {.flex = 1,
          .alignment = Qt::AlignRight | Qt::AlignVCenter,
          .child = CellContent{{CellIcon{.icon = Glyphs::checkCircle, .size = 16},
                                CellText{.text = "01/02/2024"}},
                               4}},
         {.flex = 1,
          .child = CellContent{{CellText{.text = "Demande de paiement intégrée par l'Urssaf",
                                         .style = {.fontSize = 10},
                                         .multiLines = true,
                                         .expanded = true},
                                CellIcon{.icon = Glyphs::eye}}}}}};
    // Three cells of flex 1 share 450, so each box is 150 wide.
    const RowGeometry g = ListRowPainter::layout(row, 450);
    // Centred vertically, the line below under the caption, both inside the cell.
    const QRectF twoLines = g.cells[0].parts[0].rect;
    // The last pixel of the height belongs to the bottom line, so content is centred in height -
    // 1.
    EXPECT_NEAR(twoLines.center().y(), (BodyCellListView::height - 1) / 2, 1);
    EXPECT_GT(twoLines.height(), 20);
    // Right-aligned run: icon then text, ending at the cell's right edge.
    const auto &run = g.cells[1].parts;
    // The gap of 4 is the second value given to this cell's CellContent. The third cell gives
    // none, and the same 4 is expected there as the default.
    EXPECT_EQ(run[0].rect.right() + 4, run[1].rect.left());
    EXPECT_NEAR(run[1].rect.right(), g.cells[1].box.right(), 1);
    // The expanded text takes what the icon leaves and wraps on two lines of 10 px.
    const auto &status = g.cells[2].parts;
    // Text, gap and icon must add up to exactly the width of the box, with nothing left over and
    // no overflow.
    EXPECT_EQ(status[0].rect.width() + 4 + status[1].rect.width(), g.cells[2].box.width());
    EXPECT_GT(status[0].rect.height(), 20);
    EXPECT_LE(status[0].rect.height(), BodyCellListView::height - 1);
}

TEST_F(ListRowPainterTest, cellsWithoutFlexKeepTheirNaturalWidth)
{
    const BodyCellListView natural{
        .padding = QMargins(10, 0, 10, 0), .rightBorder = true, .text = "CL0001"};
    const qreal width = ListRowPainter::naturalWidth(natural);
    const RowGeometry g = ListRowPainter::layout({{natural, {.flex = 1, .text = "Dupont"}}}, 500);
    // The layout rounds a natural width to a whole pixel, which keeps the edge shared with the
    // next cell sharp.
    EXPECT_EQ(g.cells[0].box.width(), std::round(width));
    EXPECT_EQ(g.cells[1].box.left(), g.cells[0].box.right());
    // The flexible cell takes all that remains, up to the full 500.
    EXPECT_EQ(g.cells[1].box.right(), 500);
    // A plain text cell: one line, in the cell's text colour, with its bottom line.
    const QImage image = render({{{.flex = 1, .text = "Dupont"}}}, 200);
    // Row 33 is the bottom line of the cell; the text is looked for separately, further left and
    // above it.
    EXPECT_EQ(image.pixel(100, 33), BodyCellListView::borderColor);
    // Smoothed glyph edges have mixed colours, so a single pixel in the full text colour is
    // enough.
    EXPECT_TRUE(anyPixel(image, QRect(0, 5, 60, 24), 0xFF323232));
}

} // namespace
