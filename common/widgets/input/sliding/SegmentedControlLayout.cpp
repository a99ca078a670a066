/*
 * Works out the control's widths from its widest content and its segment limits, and maps points
 * and rectangles onto the resulting row. The functions are pure and take their widths from the
 * caller; all but the last two accept a segment count of zero or less and return 0 for it.
 */
#include "common/widgets/input/sliding/SegmentedControlLayout.h"

#include <algorithm>
#include <cmath>

namespace sliding {

qreal intrinsicWidth(qreal widestContent, int segments)
{
    if (segments <= 0)
        return 0;
    return (widestContent + segmentExtraWidth) * segments + separatorWidth * (segments - 1);
}

qreal segmentWidth(qreal widestContent, int segments, qreal minWidth, qreal maxWidth)
{
    if (segments <= 0)
        return 0;
    const qreal separators = separatorWidth * (segments - 1);
    qreal width = (minWidth - separators) / segments;
    // The maximum is applied last, so it wins over the content: for content 40, 3 segments,
    // minimum 0 and maximum 120, the width rises to 50 and then drops to 118 / 3, about 39.33.
    width = std::max(width, widestContent + segmentExtraWidth);
    width = std::min(width, (maxWidth - separators) / segments);
    return std::max<qreal>(width, 0);
}

qreal rowWidth(qreal segmentWidth, int segments)
{
    if (segments <= 0)
        return 0;
    return segmentWidth * segments + separatorWidth * (segments - 1);
}

int segmentIndexForX(qreal x, qreal width, int segments, bool rightToLeft)
{
    if (segments <= 0 || width <= 0)
        return 0;
    // The clamp sends an x outside the row to the nearest end segment.
    const int index =
        std::clamp(static_cast<int>(std::floor(x / (width / segments))), 0, segments - 1);
    return rightToLeft ? segments - 1 - index : index;
}

bool hasDraggedTooFar(QPointF point, QSizeF size)
{
    const qreal dx = std::max(std::abs(point.x() - size.width() / 2) - size.width() / 2, 0.0);
    const qreal dy = std::max(std::abs(point.y() - size.height() / 2) - size.height() / 2, 0.0);
    return dx * dx + dy * dy > 0;
}

QRectF moveThumbRectInBound(const QRectF &rect, qreal firstLeft, qreal lastRight, qreal top,
                            qreal bottom)
{
    const qreal left = std::max(rect.left(), firstLeft - 1);
    const qreal right = std::min(rect.right(), lastRight + 1);
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

} // namespace sliding
