#include "KitTestSupport.h"

#include "common/widgets/painted/ZuArcProgress.h"
#include "common/widgets/painted/ZuBanner.h"
#include "common/widgets/painted/ZuDrawLine.h"
#include "common/widgets/painted/zuBarProgress.h"

#include <QTest>

namespace {

using P = ZuArcProgressPainter;

class PaintedControlsTest : public KitWidgetTest
{
};

TEST(ZuArcProgressPainter, figuresTable)
{
    struct Case
    {
        qreal value, maximum;
        const char *percent;
        const char *count;
        QRgb text;
        qreal sweep;
    };
    const Case cases[] = {
        {50, 200, "25%", "50/200", 0x42000000, 89.75},
        {200, 200, "100%", "200/200", 0xFF8BC34A, 359},
        {300, 200, "0%", "300/200", 0x42000000, 0},
        {99.9, 100, "99%", "99/100", 0x42000000, 99.9 * 359 / 100},
        {5, 0, "0%", "5/0", 0x42000000, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(P::percentText(c.value, c.maximum), QString::fromLatin1(c.percent));
        EXPECT_EQ(P::countText(c.value, c.maximum), QString::fromLatin1(c.count));
        EXPECT_EQ(P::textColor(c.value, c.maximum), c.text) << c.percent;
        EXPECT_DOUBLE_EQ(P::sweep(c.value, c.maximum), c.sweep) << c.percent;
    }
    EXPECT_EQ(P::arcColor(200, 200), 0xFF8BC34Au);
    EXPECT_EQ(P::arcColor(50, 200), 0xFF448AFFu);
}

TEST_F(PaintedControlsTest, arcGaugeDrawsTheValueClockwiseFromTheTop)
{
    auto *quarter = place(new ZuArcProgress("Sauvegarde", 200, 50));
    const QImage q = quarter->grab().toImage();
    EXPECT_EQ(pixelAt(q, QPoint(165, 35)), 0xFF448AFFu);  // 45 degrees: value arc
    EXPECT_EQ(pixelAt(q, QPoint(165, 165)), 0xFFE0E0E0u); // 135 degrees: track only
    auto *full = place(new ZuArcProgress("Sauvegarde", 200, 200));
    const QImage f = full->grab().toImage();
    EXPECT_EQ(pixelAt(f, QPoint(165, 165)), 0xFF8BC34Au);
    EXPECT_EQ(pixelAt(f, QPoint(35, 165)), 0xFF8BC34Au);
    // Maximum 0: the caption in blue accent, no value arc.
    auto *waiting = place(new ZuArcProgress("Préparation", 0, 0));
    const QImage w = waiting->grab().toImage();
    EXPECT_EQ(pixelAt(w, QPoint(165, 35)), 0xFFE0E0E0u);
    EXPECT_TRUE(anyPixel(w, QRect(40, 90, 120, 20), 0xFF448AFF));
}

// The gauge's ink area is the circle inscribed in its box: hover ink and press splash show
// inside it only, under the gauge, and the box's corners take no pointer input.
TEST_F(PaintedControlsTest, arcGaugeInkAreaIsCircular)
{
    auto *gauge = place(new ZuArcProgress("Sauvegarde", 200, 50));
    const QPoint inside(100, 45); // between the spinner and the figures
    const QPoint corner(6, 6);    // in the box, outside the circle
    auto look = [&](QPoint at) { return pixelAt(gauge, at); };
    const QRgb rest = look(inside);
    EXPECT_EQ(rest, 0xFFFFFFFFu);

    hover(gauge, corner);
    EXPECT_FALSE(gauge->isInkHovered());
    QTest::mousePress(gauge, Qt::LeftButton, {}, corner);
    EXPECT_FALSE(gauge->isInkPressed());
    QTest::mouseRelease(gauge, Qt::LeftButton, {}, corner);
    EXPECT_EQ(look(inside), rest);

    QTest::mouseMove(gauge, inside);
    ASSERT_TRUE(gauge->isInkHovered());
    const QRgb hovered = look(inside);
    EXPECT_LT(qRed(hovered), qRed(rest));
    EXPECT_EQ(look(corner), 0xFFFFFFFFu);
    // The track stays drawn over the ink.
    EXPECT_EQ(look(QPoint(165, 165)), look(QPoint(35, 165)));

    QTest::mousePress(gauge, Qt::LeftButton, {}, inside);
    EXPECT_LT(qRed(look(inside)), qRed(hovered));
    EXPECT_EQ(look(corner), 0xFFFFFFFFu);
    QTest::mouseRelease(gauge, Qt::LeftButton, {}, inside);
    EXPECT_EQ(look(inside), hovered);
    leave(gauge);
    EXPECT_EQ(look(inside), rest);
}

TEST_F(PaintedControlsTest, barGaugeFillsUpToTheFullWidth)
{
    EXPECT_EQ(zuBarProgressPainter::fillColor(100, 100), 0x42000000u);
    EXPECT_EQ(zuBarProgressPainter::fillColor(120, 100), 0xFF8BC34Au);
    auto *half = place(new zuBarProgress(QMargins(), 100, 50));
    EXPECT_EQ(half->size(), QSize(200, 6));
    const QImage h = half->grab().toImage();
    EXPECT_EQ(pixelAt(h, QPoint(50, 3)), 0xFFA6A6A6u);  // 0x42000000 over the track over white
    EXPECT_EQ(pixelAt(h, QPoint(150, 3)), 0xFFE0E0E0u); // track only
    auto *over = place(new zuBarProgress(QMargins(2, 2, 2, 2), 100, 120));
    EXPECT_EQ(over->size(), QSize(204, 10));
    EXPECT_EQ(pixelAt(over, QPoint(190, 5)), 0xFF8BC34Au);
}

TEST_F(PaintedControlsTest, dashedLineSpacing)
{
    EXPECT_EQ(ZuDrawLine::dashStarts(20, 1, 2, 1), QList<qreal>({0, 5, 10, 15}));
    EXPECT_EQ(ZuDrawLine::dashStarts(40, 1, 5, 5), QList<qreal>({0, 15, 30}));
    EXPECT_EQ(ZuDrawLine::dashStarts(60, 2, 5, 5), QList<qreal>({1, 20, 39, 58}));

    auto *dashed =
        place(new ZuDrawLine(0xFF000000, 2, {.lineStyle = zuLineStyles::dash}), QSize(60, 10));
    const QImage d = dashed->grab().toImage();
    // Dash from 1 to 8 plus square ends of 1: pixels 0 to 8; the gap; the next dash at 20.
    EXPECT_EQ(pixelAt(d, QPoint(4, 4)), 0xFF000000u);
    EXPECT_EQ(pixelAt(d, QPoint(14, 4)), 0xFFFFFFFFu);
    EXPECT_EQ(pixelAt(d, QPoint(23, 5)), 0xFF000000u);

    auto *solid = place(new ZuDrawLine(0xFF000000, 2), QSize(60, 10));
    const QImage s = solid->grab().toImage();
    EXPECT_EQ(pixelAt(s, QPoint(0, 4)), 0xFF000000u);
    EXPECT_EQ(pixelAt(s, QPoint(59, 5)), 0xFF000000u);
    EXPECT_EQ(pixelAt(s, QPoint(30, 1)), 0xFFFFFFFFu);
}

TEST_F(PaintedControlsTest, shapeAndBanner)
{
    auto *down = place(new ZuDrawShape(ZuShapeStyles::triangledown));
    EXPECT_EQ(down->size(), QSize(8, 6));
    const QImage d = down->grab().toImage();
    EXPECT_EQ(pixelAt(d, QPoint(4, 1)), 0xFF505050u);
    EXPECT_EQ(pixelAt(d, QPoint(1, 4)), 0xFFFFFFFFu);
    auto *up = place(new ZuDrawShape(ZuShapeStyles::triangleup));
    EXPECT_EQ(pixelAt(up, QPoint(4, 4)), 0xFF505050u);

    ZuBanner hidden(0xFFF44336, "Bêta", kit::FontStyle::normal, 700, false, 80, 12, 4, 80);
    EXPECT_EQ(hidden.sizeHint(), QSize(0, 0));
    auto *banner =
        place(new ZuBanner(0xFFF44336, "Bêta", kit::FontStyle::normal, 700, true, 80, 12, 4, 80));
    EXPECT_TRUE(anyPixel(banner->grab().toImage(), QRect(30, 30, 20, 20), 0xFFF44336));
}

} // namespace
