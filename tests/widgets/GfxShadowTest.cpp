#include "common/widgets/gfx/Shadows.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct ShadowCase
{
    const char *name;
    QSizeF box;
    qreal radius;
    qreal blurRadius;
};

// The shadow as drawn, at the top left corner of a transparent image as large as its pixmap.
QImage drawnShadow(const ShadowCase &c, qreal extent, QSize size)
{
    QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    gfx::paintBoxShadow(painter, QRectF(QPointF(extent, extent), c.box), c.radius, 0x40203040,
                        QPointF(0, 0), c.blurRadius);
    return drawn;
}

// The same shape blurred whole, every line of it.
QImage wholeBlur(const ShadowCase &c, qreal extent, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(QPointF(extent, extent), c.box), c.radius, c.radius);
        p.fillPath(path, QColor::fromRgba(0x40203040));
    }
    gfx::blurImage(image, c.blurRadius);
    return image;
}

// A large card's shadow is blurred without the middle lines of its long sides, copied back
// after: it must be the very shadow a blur of the whole shape gives, pixel for pixel.
TEST(gfxShadow, aLongBoxsShadowIsTheWholeShapesBlur)
{
    const ShadowCase cases[] = {
        {"small, nothing cut", {30, 20}, 4, 8},
        {"wide card", {900, 60}, 12, 16},
        {"tall panel", {80, 700}, 8, 12},
        {"large card, both cut", {1200, 800}, 16, 24},
        {"fractional size", {640.5, 120.25}, 10.5, 10},
        {"square corners", {500, 300}, 0, 6},
    };
    QPixmapCache::clear();
    for (const ShadowCase &c : cases) {
        const qreal extent = gfx::blurExtent(c.blurRadius);
        const QSize size(qCeil(c.box.width() + 2 * extent), qCeil(c.box.height() + 2 * extent));
        const QImage drawn = drawnShadow(c, extent, size);
        const QImage expected = wholeBlur(c, extent, size);
        int differingLines = 0;
        for (int y = 0; y < size.height(); ++y)
            differingLines += std::memcmp(drawn.constScanLine(y), expected.constScanLine(y),
                                          std::size_t(size.width()) * sizeof(QRgb)) != 0;
        EXPECT_EQ(differingLines, 0) << c.name;
    }
}

} // namespace
