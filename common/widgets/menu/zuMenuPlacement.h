#pragma once

#include "common/widgets/kit/TextStyle.h"
#include "common/widgets/menu/ZuMenuItem.h"

#include <QList>
#include <QMargins>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

// Where a popup menu lies relative to its start point. Names are read by word: "left" puts the
// popup's right edge at the point, "above" its bottom edge; "center" (alone or with a side)
// centres it on that axis.
enum class zuMenuPosition {
    centerleft = 0,
    center = 1,
    centerright = 2,
    aboveleft = 3,
    abovecenter = 4,
    aboveright = 5,
    belowleft = 6,
    belowcenter = 7,
    belowright = 8,
};

// The point of the anchor's box where the popup starts: index i is column i mod 3 (left,
// centre, right) and row i div 3 (middle, top, bottom).
enum class zuMenuLocation {
    centerleft = 0,
    center = 1,
    centerright = 2,
    topleft = 3,
    topcenter = 4,
    topright = 5,
    bottomleft = 6,
    bottomcenter = 7,
    bottomright = 8,
};

QString enumText(zuMenuPosition value);
QString enumText(zuMenuLocation value);

// The popup's place, computed from the window, the items and the start point. Every length is
// in logical pixels of the window's coordinates.
namespace zuMenuPlacement {

// Most rows shown before the list scrolls.
inline constexpr int maxVisibleRows = 20;
inline constexpr qreal minListWidth = 50;
inline constexpr qreal maxListWidth = 500;
// Kept between a moved popup and the window's edge.
inline constexpr qreal edgeGap = 10;

// h when there is no item, 20 rows when there are more, else the rows with one pixel for each
// separator plus one.
qreal listHeight(int count, qreal rowHeight);
// Horizontal padding, the icon cell (a square of the row height) unless hidden, and the widest
// caption measured on one line plus 10; clamped to [50, 500].
qreal listWidth(const QList<ZuMenuItem> &items, const kit::TextStyle &captionStyle,
                const QMargins &rowContentPadding, qreal rowHeight, bool hideItemsIcons);
// The point of `anchor` (window coordinates) that `location` names.
QPointF startPoint(const QRectF &anchor, zuMenuLocation location);

struct Input
{
    QSizeF window;            // W x H
    QMarginsF insets;         // the window's system insets (zero on the desktop)
    qreal reservedBottom = 0; // kept clear at the bottom of the window
    int itemCount = 0;
    qreal rowHeight = 30;
    qreal listWidth = minListWidth;
    QPointF start;
    zuMenuPosition position = zuMenuPosition::belowright;
};

struct Result
{
    QRectF popup;     // the card, in window coordinates
    qreal listHeight; // before the popup was shortened to fit the window
};

Result compute(const Input &input);

} // namespace zuMenuPlacement
