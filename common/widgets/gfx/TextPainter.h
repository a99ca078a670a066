#pragma once

#include "common/widgets/kit/TextStyle.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// Lays out and paints one caption: wrapping up to a line limit, an ellipsis or a fade where
// the text does not fit, shadows under the glyphs.
namespace gfx {

enum class Overflow { ellipsis, fade };

struct TextBlock
{
    QString text;
    kit::TextStyle style;
    bool wrap = false; // false: one line that does not wrap
    int maxLines = 1;  // used when `wrap`
    Qt::Alignment align = Qt::AlignLeft;
    Overflow overflow = Overflow::ellipsis;

    // Natural size with no width limit (one line per line feed, up to the line limit).
    QSizeF naturalSize() const;
    // Size when laid out within `width`.
    QSizeF sizeForWidth(qreal width) const;
    // Paints the block in `rect` (top-aligned inside it).
    void paint(QPainter &painter, const QRectF &rect) const;
};

} // namespace gfx
