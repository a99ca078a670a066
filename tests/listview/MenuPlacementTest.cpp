/*
 * Checks the arithmetic that sizes and places a menu popup, using plain numbers and no widgets.
 * The list height follows from the rows, the popup adds two pixels to it, and compute() then puts
 * the popup around a start point and moves or shrinks it to stay inside the window. startPoint()
 * gives that point from the anchor's box, and listWidth() gives the width from the captions. Only
 * listWidth depends on fonts, so its results are tested by difference, by lower bound or at its
 * limits.
 */
#include "common/widgets/menu/zuMenuPlacement.h"
#include "common/widgets/menu/zuMenuStyle.h"

#include <gtest/gtest.h>

namespace {

using zuMenuPlacement::compute;
using zuMenuPlacement::Input;

// Rows are fixed at 30 and the list is 200 wide by default, so three items give a popup of 200 x
// 95 throughout these tests.
Input inWindow(QSizeF window, int count, QPointF start, zuMenuPosition position, qreal reserved = 0,
               qreal listWidth = 200)
{
    return {.window = window,
            .reservedBottom = reserved,
            .itemCount = count,
            .rowHeight = 30,
            .listWidth = listWidth,
            .start = start,
            .position = position};
}

TEST(MenuPlacement, listHeightAllowsOnePixelPerSeparatorPlusOneAndStopsAtTwentyRows)
{
    struct Case
    {
        int count;
        qreal rowHeight;
        qreal list;
    };
    // Up to twenty rows, n rows take n x height + (n - 1) + 1: three rows of 30 give 93, twenty
    // give 620. Beyond that the height is exactly 20 x 30 = 600, so 21 rows make a lower list than
    // 20. An empty list keeps the height of one row.
    const Case cases[] = {{0, 30, 30},   {1, 30, 31},   {3, 30, 93}, {20, 30, 620},
                          {21, 30, 600}, {25, 30, 600}, {3, 40, 123}};
    for (const Case &c : cases)
        EXPECT_EQ(zuMenuPlacement::listHeight(c.count, c.rowHeight), c.list) << c.count;
    // The anchor's default row height 50 stands for rows of 30; other values are kept.
    EXPECT_EQ(zuMenuStyle::rowHeightFor(50), 30);
    EXPECT_EQ(zuMenuStyle::rowHeightFor(30), 30);
    EXPECT_EQ(zuMenuStyle::rowHeightFor(40), 40);
}

TEST(MenuPlacement, popupIsTwoPixelsTallerThanItsListUnlessTheWindowIsTooShort)
{
    const QPointF top(100, 20);
    // The list is 3 x 30 + 3 = 93 high, and the popup adds 2.
    EXPECT_EQ(compute(inWindow({900, 800}, 3, top, zuMenuPosition::belowright)).popup.height(), 95);
    const auto tall = compute(inWindow({900, 800}, 25, top, zuMenuPosition::belowright));
    EXPECT_EQ(tall.listHeight, 600);
    EXPECT_EQ(tall.popup.height(), 602);
    // 500 high with 30 reserved: 602 does not fit, the popup becomes 500 - 30 - 20.
    const auto shortWindow = compute(inWindow({900, 500}, 25, top, zuMenuPosition::belowright, 30));
    EXPECT_EQ(shortWindow.popup.height(), 450);
    EXPECT_EQ(shortWindow.popup.top(), 20); // 20 + 450 ends on the reserve, not past it
}

TEST(MenuPlacement, positionsPutTheStartPointOnTheirEdgeOrCentre)
{
    const QPointF p(400, 300);
    const QSizeF size(200, 95); // 3 items
    struct Case
    {
        zuMenuPosition position;
        QPointF topLeft;
    };
    // The name tells on which side of the point the popup lies. For y = 300 and height 95, center
    // starts at 300 - 47.5 = 252.5, above at 205 and below at 300; for x = 400 and width 200, left
    // starts at 200 and center at 300.
    const Case cases[] = {
        {zuMenuPosition::centerleft, {200, 252.5}},  {zuMenuPosition::center, {300, 252.5}},
        {zuMenuPosition::centerright, {400, 252.5}}, {zuMenuPosition::aboveleft, {200, 205}},
        {zuMenuPosition::abovecenter, {300, 205}},   {zuMenuPosition::aboveright, {400, 205}},
        {zuMenuPosition::belowleft, {200, 300}},     {zuMenuPosition::belowcenter, {300, 300}},
        {zuMenuPosition::belowright, {400, 300}},
    };
    for (const Case &c : cases) {
        const QRectF popup = compute(inWindow({900, 800}, 3, p, c.position)).popup;
        EXPECT_EQ(popup, QRectF(c.topLeft, size)) << enumText(c.position).toStdString();
    }
}

TEST(MenuPlacement, aPopupLeavingTheWindowIsMovedTenPixelsInside)
{
    const QSizeF window(800, 600);
    // Past the right edge: its right edge ends 10 inside.
    EXPECT_EQ(compute(inWindow(window, 3, {750, 100}, zuMenuPosition::belowright)).popup.right(),
              790);
    // Past the left edge (and above the top): 10 inside.
    const QRectF topLeft = compute(inWindow(window, 3, {50, 20}, zuMenuPosition::aboveleft)).popup;
    // Above and left of (50, 20) the popup would start at (-150, -75), so both axes are corrected
    // independently.
    EXPECT_EQ(topLeft.left(), 10);
    EXPECT_EQ(topLeft.top(), 10);
    // Reaching the reserved bottom: it ends 10 above it.
    const QRectF low =
        compute(inWindow(window, 3, {100, 520}, zuMenuPosition::belowright, 30)).popup;
    // 520 + 95 = 615 goes past the reserve, which begins at 570, so the popup moves up to end at
    // 560. From 475 it ends on 570 exactly and stays where it is.
    EXPECT_EQ(low.bottom(), 600 - 30 - 10);
    // Fitting exactly above the reserve: unchanged.
    EXPECT_EQ(compute(inWindow(window, 3, {100, 475}, zuMenuPosition::belowright, 30)).popup.top(),
              475);
    // Wider than the window: window width - 20.
    EXPECT_EQ(
        compute(inWindow({300, 600}, 3, {0, 0}, zuMenuPosition::belowright, 0, 400)).popup.width(),
        280);
}

TEST(MenuPlacement, locationsNameAPointOfTheAnchorsBox)
{
    const QRectF anchor(100, 50, 40, 20);
    struct Case
    {
        zuMenuLocation location;
        QPointF point;
    };
    // The box runs from (100, 50) to (140, 70), with its centre at (120, 60). Right and bottom are
    // the real edges, not the last pixel inside as with QRect.
    const Case cases[] = {
        {zuMenuLocation::centerleft, {100, 60}},  {zuMenuLocation::center, {120, 60}},
        {zuMenuLocation::centerright, {140, 60}}, {zuMenuLocation::topleft, {100, 50}},
        {zuMenuLocation::topcenter, {120, 50}},   {zuMenuLocation::topright, {140, 50}},
        {zuMenuLocation::bottomleft, {100, 70}},  {zuMenuLocation::bottomcenter, {120, 70}},
        {zuMenuLocation::bottomright, {140, 70}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(zuMenuPlacement::startPoint(anchor, c.location), c.point)
            << enumText(c.location).toStdString();
}

TEST(MenuPlacement, listWidthIsPaddingIconCellAndWidestCaptionWithinFiftyAndFiveHundred)
{
    const kit::TextStyle style = zuMenuStyle::captionStyle();
    const QMargins padding = zuMenuStyle::defaultRowContentPadding;
    const QList<ZuMenuItem> items{{.key = "a", .text = "Ajouter"},
                                  {.key = "d", .text = "Voir le détail"}};
    // The last argument leaves out the icon cell when true; everything else is equal, so the
    // difference is the width of that cell.
    const qreal withIcons = zuMenuPlacement::listWidth(items, style, padding, 30, false);
    const qreal without = zuMenuPlacement::listWidth(items, style, padding, 30, true);
    EXPECT_EQ(withIcons - without, 30);
    // This is only a lower bound, since the caption's exact width varies with the font.
    EXPECT_GT(without, 20 + 10 + 60);
    // One letter without padding falls below the minimum and is raised to 50; two hundred wide
    // letters are cut back to 500.
    EXPECT_EQ(zuMenuPlacement::listWidth({{.text = "a"}}, style, {}, 30, true), 50);
    EXPECT_EQ(zuMenuPlacement::listWidth({{.text = QString(200, u'M')}}, style, padding, 30, false),
              500);
}

} // namespace
