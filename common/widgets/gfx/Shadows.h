#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>

class QPainter;

// Blurred shadows for the kit's painted controls. A blur radius follows the usual convention
// sigma = radius * 0.57735 + 0.5.
namespace gfx {

// Blurs the alpha of a premultiplied ARGB image in place (three box passes).
void blurImage(QImage &image, qreal blurRadius);

// A box shadow of `box` (rounded by `radius`) drawn blurred at `offset`. Shadow images are
// cached by size, radius, colour and blur, so lists of equal cards pay the blur once.
void paintBoxShadow(QPainter &painter, const QRectF &box, qreal radius, QRgb color, QPointF offset,
                    qreal blurRadius);

// Extra room a blurred shadow needs around its shape.
qreal blurExtent(qreal blurRadius);

} // namespace gfx
