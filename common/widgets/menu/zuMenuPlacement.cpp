/*
 * Works out where the popup card goes and how big it is, without touching any widget. The list's
 * height and width come from its items, startPoint turns a location on the anchor into a point,
 * and compute lays the card beside that point and brings it back inside the window. The enumText
 * functions give the names of the two enums.
 */
#include "common/widgets/menu/zuMenuPlacement.h"

#include "common/widgets/gfx/TextPainter.h"
#include "common/widgets/kit/EnumText.h"

#include <algorithm>

QString enumText(zuMenuPosition value)
{
    using E = zuMenuPosition;
    return kit::enumTextFrom("zuMenuPosition", value,
                             {{E::centerleft, "centerleft"},
                              {E::center, "center"},
                              {E::centerright, "centerright"},
                              {E::aboveleft, "aboveleft"},
                              {E::abovecenter, "abovecenter"},
                              {E::aboveright, "aboveright"},
                              {E::belowleft, "belowleft"},
                              {E::belowcenter, "belowcenter"},
                              {E::belowright, "belowright"}});
}

QString enumText(zuMenuLocation value)
{
    using E = zuMenuLocation;
    return kit::enumTextFrom("zuMenuLocation", value,
                             {{E::centerleft, "centerleft"},
                              {E::center, "center"},
                              {E::centerright, "centerright"},
                              {E::topleft, "topleft"},
                              {E::topcenter, "topcenter"},
                              {E::topright, "topright"},
                              {E::bottomleft, "bottomleft"},
                              {E::bottomcenter, "bottomcenter"},
                              {E::bottomright, "bottomright"}});
}

namespace zuMenuPlacement {

// Up to maxVisibleRows, each row counts one extra pixel, matching the row pitch of zuMenuList: 3
// rows of 30 give 90 + 2 + 1 = 93. An empty list gets the height of one row, and a longer list is
// cut to the bare height of maxVisibleRows rows.
qreal listHeight(int count, qreal rowHeight)
{
    if (count <= 0)
        return rowHeight;
    if (count > maxVisibleRows)
        return rowHeight * maxVisibleRows;
    return rowHeight * count + (count - 1) + 1;
}

qreal listWidth(const QList<ZuMenuItem> &items, const kit::TextStyle &captionStyle,
                const QMargins &rowContentPadding, qreal rowHeight, bool hideItemsIcons)
{
    qreal widest = 0;
    for (const ZuMenuItem &item : items) {
        const gfx::TextBlock caption{.text = item.text, .style = captionStyle};
        widest = std::max(widest, caption.naturalSize().width() + 10);
    }
    // The icon column is as wide as a row is high, as in zuMenuList::paintRow. Padding of 0 and
    // 20, rows of 30 and a widest caption of 100 give 20 + 30 + 110 = 160 before the clamp.
    const qreal width = rowContentPadding.left() + rowContentPadding.right() +
                        (hideItemsIcons ? 0 : rowHeight) + widest;
    return std::clamp(width, minListWidth, maxListWidth);
}

QPointF startPoint(const QRectF &anchor, zuMenuLocation location)
{
    // Relies on the numeric order of the enum: left, centre, right within the groups centre, top,
    // bottom. Value 5 gives column 2 and row 1, the top right corner.
    const int i = static_cast<int>(location);
    const qreal column[] = {0, anchor.width() / 2, anchor.width()};
    const qreal row[] = {anchor.height() / 2, 0, anchor.height()};
    return anchor.topLeft() + QPointF(column[i % 3], row[i / 3]);
}

Result compute(const Input &in)
{
    const qreal listH = listHeight(in.itemCount, in.rowHeight);
    const qreal roomH =
        in.window.height() - (in.insets.top() + in.insets.bottom()) - in.reservedBottom;
    // The 2 pixels are the card's padding above and below the list. With a list of 155 and room
    // for 150, the card would need 157 and is cut to 130.
    qreal height = listH + 2;
    if (height > roomH)
        height = roomH - 20;
    qreal width = in.listWidth;
    const qreal roomW = in.window.width() - (in.insets.left() + in.insets.right());
    if (width > roomW)
        width = roomW - 20;

    const zuMenuPosition p = in.position;
    qreal x = in.start.x();
    qreal y = in.start.y();
    // Sides are read from the position's name, so renaming a value can change its placement. From
    // a start of (200, 100), centerleft puts a 160 by 95 card at (40, 52.5).
    if (kit::nameHas(p, "left"))
        x -= width;
    else if (p == zuMenuPosition::center || p == zuMenuPosition::abovecenter ||
             p == zuMenuPosition::belowcenter)
        x -= width / 2;
    if (kit::nameHas(p, "above"))
        y -= height;
    else if (p == zuMenuPosition::center || p == zuMenuPosition::centerleft ||
             p == zuMenuPosition::centerright)
        y -= height / 2;

    // Only a card that crosses an edge is moved, and then edgeGap inside it; one that just touches
    // the edge stays. The right and bottom checks come later and so have the last word.
    if (x < in.insets.left())
        x = in.insets.left() + edgeGap;
    if (x + width > in.window.width())
        x = in.window.width() - width - edgeGap;
    if (y < in.insets.top())
        y = in.insets.top() + edgeGap;
    if (y + height > in.window.height() - in.reservedBottom)
        y = in.window.height() - in.reservedBottom - height - edgeGap;
    // The list height is returned uncut, even when the card had to be made shorter.
    return {QRectF(x, y, width, height), listH};
}

} // namespace zuMenuPlacement
