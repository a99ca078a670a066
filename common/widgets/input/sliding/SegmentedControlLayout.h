#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The sizing and hit rules of the sliding segmented control, apart from the widget: n segments
// of one shared width separated by 1-pixel separators.
namespace sliding {

inline constexpr qreal separatorWidth = 1;
// Room added to the widest content to make a segment's natural width.
inline constexpr qreal segmentExtraWidth = 10;

// The control's intrinsic width for a widest content of `widestContent`.
qreal intrinsicWidth(qreal widestContent, int segments);

// The shared segment width within the width limits: the share of the minimum width, raised to
// the widest content plus 10, lowered to the share of the maximum width.
qreal segmentWidth(qreal widestContent, int segments, qreal minWidth, qreal maxWidth);

// The row's width for a segment width.
qreal rowWidth(qreal segmentWidth, int segments);

// The index of the segment that owns `x` in a row `width` wide: every segment owns an equal
// share of the width, separators included; counted from the right in right-to-left direction.
int segmentIndexForX(qreal x, qreal width, int segments, bool rightToLeft);

// True as soon as `point` lies outside the rectangle of `size` at the origin (its edges are in).
bool hasDraggedTooFar(QPointF point, QSizeF size);

// `rect` kept within the span from `firstLeft` - 1 to `lastRight` + 1, with the top and bottom
// of the segments.
QRectF moveThumbRectInBound(const QRectF &rect, qreal firstLeft, qreal lastRight, qreal top,
                            qreal bottom);

} // namespace sliding
