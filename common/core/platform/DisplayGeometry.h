#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

#include <optional>

// One display, in the desktop's logical coordinates.
struct DisplayInfo
{
    QRect geometry;
    // The part not taken by task bars and docks.
    QRect availableGeometry;
    double devicePixelRatio = 1;
};

// The displays of the desktop and the mouse cursor.
class DisplayGeometry
{
public:
    virtual ~DisplayGeometry() = default;

    // Every display, the primary one first; empty when there is none.
    virtual QList<DisplayInfo> displays() const = 0;
    virtual QPoint cursorPosition() const = 0;
};

// The display whose geometry holds the point, else the one nearest to it (the first of equals);
// std::nullopt when there is no display.
std::optional<DisplayInfo> displayNearest(const QList<DisplayInfo> &displays, QPoint point);
