#include "common/core/platform/DisplayGeometry.h"

#include <limits>

namespace {

// Squared distance from a point to the nearest point of a rectangle (0 inside).
qint64 squaredDistance(const QRect &rect, QPoint point)
{
    const auto gap = [](int value, int low, int high) -> qint64 {
        return value < low ? low - value : value > high ? value - high : 0;
    };
    const qint64 dx = gap(point.x(), rect.left(), rect.right());
    const qint64 dy = gap(point.y(), rect.top(), rect.bottom());
    return dx * dx + dy * dy;
}

} // namespace

std::optional<DisplayInfo> displayNearest(const QList<DisplayInfo> &displays, QPoint point)
{
    std::optional<DisplayInfo> nearest;
    qint64 best = std::numeric_limits<qint64>::max();
    for (const DisplayInfo &display : displays) {
        const qint64 distance = squaredDistance(display.geometry, point);
        if (distance < best) {
            best = distance;
            nearest = display;
        }
    }
    return nearest;
}
