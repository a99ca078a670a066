#pragma once

#include "common/widgets/kit/TextStyle.h"

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QStaticText>
#include <QString>

#include <vector>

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
    // Whether `paint` in `rect` shows the whole text: no ellipsis or fade, no line cut off.
    bool fitsIn(const QRectF &rect) const;
};

// A block laid out once in a rectangle and painted many times from its shaped lines (the rows of
// a painted list). Wrapping, the line limit and the ellipsis are those of TextBlock::paint;
// shadows and the fade are not kept (the block is painted plain, cut by the ellipsis).
class PreparedText
{
public:
    PreparedText() = default;
    PreparedText(const TextBlock &block, const QRectF &rect);

    bool isEmpty() const { return _lines.empty(); }
    // Whether the text is painted cut: by an ellipsis, or clipped by the rectangle.
    bool isCut() const { return _cut || _clip; }
    QFont font() const { return _font; }
    void paint(QPainter &painter) const;

private:
    struct Line
    {
        QPointF position;
        QStaticText text;
    };
    QFont _font;
    QRgb _color = 0;
    QRectF _rect;
    bool _clip = false;
    bool _cut = false;
    std::vector<Line> _lines;
};

} // namespace gfx
