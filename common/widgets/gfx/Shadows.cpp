#include "common/widgets/gfx/Shadows.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>
#include <vector>

namespace gfx {

namespace {

qreal sigmaOf(qreal blurRadius)
{
    return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0;
}

// One horizontal or vertical box pass over premultiplied pixels (all four channels).
void boxPass(QImage &image, int radius, bool horizontal)
{
    const int w = image.width();
    const int h = image.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    std::vector<QRgb> buffer(length);
    const int window = 2 * radius + 1;
    for (int line = 0; line < lines; ++line) {
        auto pixel = [&](int i) -> QRgb & {
            return horizontal ? reinterpret_cast<QRgb *>(image.scanLine(line))[i]
                              : reinterpret_cast<QRgb *>(image.scanLine(i))[line];
        };
        for (int i = 0; i < length; ++i)
            buffer[i] = pixel(i);
        int sums[4] = {0, 0, 0, 0};
        auto add = [&](int i, int sign) {
            if (i < 0 || i >= length)
                return;
            const QRgb p = buffer[i];
            sums[0] += sign * qAlpha(p);
            sums[1] += sign * qRed(p);
            sums[2] += sign * qGreen(p);
            sums[3] += sign * qBlue(p);
        };
        for (int i = -radius; i <= radius; ++i)
            add(i, 1);
        for (int i = 0; i < length; ++i) {
            pixel(i) =
                qRgba(sums[1] / window, sums[2] / window, sums[3] / window, sums[0] / window);
            add(i - radius, -1);
            add(i + radius + 1, 1);
        }
    }
}

} // namespace

qreal blurExtent(qreal blurRadius)
{
    return std::ceil(sigmaOf(blurRadius) * 3);
}

void blurImage(QImage &image, qreal blurRadius)
{
    const qreal sigma = sigmaOf(blurRadius);
    if (sigma <= 0 || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three box passes approximate a gaussian of this sigma.
    const int box = std::max(1, qRound(std::sqrt(12 * sigma * sigma / 3 + 1)));
    const int radius = std::max(1, box / 2);
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(image, radius, true);
        boxPass(image, radius, false);
    }
}

void paintBoxShadow(QPainter &painter, const QRectF &box, qreal radius, QRgb color, QPointF offset,
                    qreal blurRadius)
{
    if (qAlpha(color) == 0 || box.isEmpty())
        return;
    const qreal extent = blurExtent(blurRadius);
    const QSize size(qCeil(box.width() + 2 * extent), qCeil(box.height() + 2 * extent));
    const QString key = QStringLiteral("kitshadow:%1x%2:%3:%4:%5")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(radius)
                            .arg(color, 8, 16)
                            .arg(blurRadius);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(QRectF(extent, extent, box.width(), box.height()), radius, radius);
            p.fillPath(path, QColor::fromRgba(color));
        }
        blurImage(image, blurRadius);
        pixmap = QPixmap::fromImage(std::move(image));
        QPixmapCache::insert(key, pixmap);
    }
    painter.drawPixmap(box.topLeft() + offset - QPointF(extent, extent), pixmap);
}

} // namespace gfx
