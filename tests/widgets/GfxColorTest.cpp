#include "KitTestSupport.h"

#include "common/widgets/gfx/gfxColor.h"
#include "common/widgets/gfx/skiaDraw.h"
#include "common/widgets/gfx/zuRectangle.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

struct ColorCase
{
    const char *name;
    QRgb actual;
    QRgb expected;
};

TEST(gfxColor, computesTheDocumentedColours)
{
    const ColorCase cases[] = {
        {"lighten blue accent", gfxColor::lighten(0xFF448AFF, .25), 0xFFC3DAFF},
        {"lighten grey", gfxColor::lighten(0xFF808080, .25), 0xFFC0C0C0},
        {"darken grey", gfxColor::darken(0xFF808080, .25), 0xFF404040},
        {"gray 120", gfxColor::getGray(120), 0xFF787878},
        {"gray 100 alpha 255", gfxColor::getGray(100, 255), 0xFF646464},
        {"gray 300 keeps low bits", gfxColor::getGray(300), 0xFF2C2C2C},
        {"gray alpha low bits", gfxColor::getGray(0, 15), 0x0F000000},
        {"change alpha", gfxColor::changeAlpha(0xFF448AFF, 220), 0xDC448AFF},
        {"change alpha low bits", gfxColor::changeAlpha(0xFF448AFF, 256 + 77), 0x4D448AFF},
        {"lighten past white keeps alpha", gfxColor::lighten(0x80E6E6E6, .25), 0x80FFFFFF},
        {"darken past black keeps alpha", gfxColor::darken(0x7F202020, .5), 0x7F000000},
        {"lighten keeps hue", gfxColor::lighten(0xFFFF0000, .25), 0xFFFF8080},
        {"barrier", zuColors::barrierColor(), 0x0F000000},
    };
    for (const ColorCase &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name << ": " << std::hex << c.actual;
}

TEST(zuRectangle, marginAndTextForm)
{
    const zuRectangle r(0, 0, 12, 18);
    const zuRectangle m = r.margin(QMarginsF(0, 3, 0, 3));
    EXPECT_EQ(m.toString(), QStringLiteral("zuRectangle {x=0.0; y=3.0; width=12.0; height=12.0}"));
    EXPECT_EQ(zuRectangle(1.5, -2, 0.1, 1e3).toString(),
              QStringLiteral("zuRectangle {x=1.5; y=-2.0; width=0.1; height=1000.0}"));
    EXPECT_EQ(r.margin(QMarginsF(10, 10, 10, 10)).width, -8);
    EXPECT_EQ(m.toRectfromLTRB(), QRectF(0, 3, 12, 12));
}

TEST(skiaDraw, transparentColourDrawsNothing)
{
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const zuRectangle box(0, 0, 40, 40);
    skiaDraw::circle(painter, {20, 20}, 0x00000000, 15);
    skiaDraw::arc(painter, box, 0x00000000);
    skiaDraw::triangleUp(painter, box, 0x00000000);
    skiaDraw::triangleDown(painter, box, 0x00000000);
    skiaDraw::rectangle(painter, box, 0x00000000);
    painter.end();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(image.pixel(x, y), 0xFFFFFFFFu);
}

TEST(skiaDraw, shapesFillTheirArea)
{
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Triangles start at the canvas origin whatever the rectangle's x and y.
    skiaDraw::triangleDown(painter, zuRectangle(30, 30, 20, 10), 0xFF505050);
    skiaDraw::circle(painter, {30, 30}, 0xFFFF0000, 5);
    painter.end();
    EXPECT_EQ(image.pixel(10, 2), 0xFF505050u); // inside the downward triangle
    EXPECT_EQ(image.pixel(2, 8), 0xFFFFFFFFu);  // outside it
    EXPECT_EQ(image.pixel(30, 30), 0xFFFF0000u);
}

TEST(skiaUtils, adjustTextSizeInBoundLimits)
{
    EXPECT_EQ(skiaUtils::adjustTextSizeInBound(QSizeF(1, 1), QStringLiteral("Quarvo")), 1);
    EXPECT_EQ(skiaUtils::adjustTextSizeInBound(QSizeF(100000, 100000), QStringLiteral("Q")), 100);
    const int size = skiaUtils::adjustTextSizeInBound(QSizeF(200, 40), QStringLiteral("Quarvo"));
    EXPECT_GT(size, 5);
    EXPECT_LT(size, 100);
    const QSizeF at = gfxUtils::textSize(QStringLiteral("Quarvo"), {.fontSize = qreal(size)});
    EXPECT_LE(at.width(), 200);
    EXPECT_LE(at.height(), 40);
}

} // namespace
