#include "common/widgets/gfx/Shadows.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace gfx {

namespace {

qreal sigmaOf(qreal blurRadius)
{
    return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0;
}

// One box pass over premultiplied pixels (all four channels): each pixel becomes the mean of
// the window of `radius` pixels either side of it along its row (`horizontal`) or its column,
// those beyond the image counting as transparent. The pixels are read from a copy and walked
// row by row (a column's window kept as one running sum per column): a card's shadow is blurred
// within a frame.
void boxPass(QImage &image, int radius, bool horizontal)
{
    const int w = image.width();
    const int h = image.height();
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    QRgb *const bits = reinterpret_cast<QRgb *>(image.bits());
    const int window = 2 * radius + 1;
    using Sums = std::array<int, 4>;
    const auto add = [](Sums &sums, QRgb p, int sign) {
        sums[0] += sign * qAlpha(p);
        sums[1] += sign * qRed(p);
        sums[2] += sign * qGreen(p);
        sums[3] += sign * qBlue(p);
    };
    // A channel's sum over the window divided by its width, looked up: four divisions per pixel
    // would cost most of the pass.
    std::vector<uchar> divided(std::size_t(255 * window + 1));
    for (std::size_t sum = 0; sum < divided.size(); ++sum)
        divided[sum] = uchar(int(sum) / window);
    const auto mean = [&divided](const Sums &sums) {
        return qRgba(divided[std::size_t(sums[1])], divided[std::size_t(sums[2])],
                     divided[std::size_t(sums[3])], divided[std::size_t(sums[0])]);
    };
    if (horizontal) {
        std::vector<QRgb> buffer(static_cast<std::size_t>(w));
        for (int y = 0; y < h; ++y) {
            QRgb *row = bits + y * stride;
            std::copy(row, row + w, buffer.begin());
            Sums sums{};
            for (int i = 0; i <= radius && i < w; ++i)
                add(sums, buffer[std::size_t(i)], 1);
            for (int i = 0; i < w; ++i) {
                row[i] = mean(sums);
                if (i - radius >= 0)
                    add(sums, buffer[std::size_t(i - radius)], -1);
                if (i + radius + 1 < w)
                    add(sums, buffer[std::size_t(i + radius + 1)], 1);
            }
        }
        return;
    }
    std::vector<QRgb> source(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        std::copy(bits + y * stride, bits + y * stride + w, source.begin() + std::ptrdiff_t(y) * w);
    std::vector<Sums> sums(static_cast<std::size_t>(w), Sums{});
    const auto addRow = [&](int y, int sign) {
        if (y < 0 || y >= h)
            return;
        const QRgb *row = source.data() + std::ptrdiff_t(y) * w;
        for (int x = 0; x < w; ++x)
            add(sums[std::size_t(x)], row[x], sign);
    };
    for (int y = 0; y <= radius; ++y)
        addRow(y, 1);
    for (int y = 0; y < h; ++y) {
        QRgb *row = bits + y * stride;
        for (int x = 0; x < w; ++x)
            row[x] = mean(sums[std::size_t(x)]);
        addRow(y - radius, -1);
        addRow(y + radius + 1, 1);
    }
}

// `image` without the `cutX` columns after its first `keep` ones, nor the `cutY` rows after its
// first `keep` ones (none cut: `keep` plays no part).
QImage narrowed(const QImage &image, int keep, int cutX, int cutY)
{
    QImage narrow(image.width() - cutX, image.height() - cutY, image.format());
    for (int y = 0; y < narrow.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(image.scanLine(y < keep ? y : y + cutY));
        auto *to = reinterpret_cast<QRgb *>(narrow.scanLine(y));
        if (cutX == 0) {
            std::copy(from, from + image.width(), to);
            continue;
        }
        std::copy(from, from + keep, to);
        std::copy(from + keep + cutX, from + image.width(), to + keep);
    }
    return narrow;
}

// `narrow` widened back to `size`: its line `keep` repeated in place of the lines cut out.
QImage widened(const QImage &narrow, QSize size, int keep)
{
    const int cutX = size.width() - narrow.width();
    const int cutY = size.height() - narrow.height();
    QImage whole(size, narrow.format());
    for (int y = 0; y < size.height(); ++y) {
        const int from = y < keep ? y : std::max(keep, y - cutY);
        const auto *line = reinterpret_cast<const QRgb *>(narrow.scanLine(from));
        auto *to = reinterpret_cast<QRgb *>(whole.scanLine(y));
        if (cutX == 0) {
            std::copy(line, line + size.width(), to);
            continue;
        }
        std::copy(line, line + keep, to);
        std::fill(to + keep, to + keep + cutX, line[keep]);
        std::copy(line + keep, line + narrow.width(), to + keep + cutX);
    }
    return whole;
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
        // Away from the corners, the lines along a side are all alike, before the blur and
        // after it: a long side is blurred without its middle lines, which are then copies of
        // the first middle line kept. A large card's shadow is blurred as a small one.
        const int keep = 2 * int(extent) + qCeil(radius) + 4;
        const int cutX = std::max(0, size.width() - (2 * keep + 1));
        const int cutY = std::max(0, size.height() - (2 * keep + 1));
        if (cutX > 0 || cutY > 0) {
            QImage narrow = narrowed(image, keep, cutX, cutY);
            blurImage(narrow, blurRadius);
            image = widened(narrow, size, keep);
        } else {
            blurImage(image, blurRadius);
        }
        pixmap = QPixmap::fromImage(std::move(image));
        QPixmapCache::insert(key, pixmap);
    }
    painter.drawPixmap(box.topLeft() + offset - QPointF(extent, extent), pixmap);
}

} // namespace gfx
