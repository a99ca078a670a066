/*
 * Paints the popup's rows and turns keys and pointer events into a moving highlight, a choice or a
 * close. Navigation keys and hovering go through moveHighlight, which keeps index, scrolling,
 * painting and accessibility in step. Enter and a completed click end in choose, which only passes
 * the index to onChoose; closing the popup is left to the owner of the callbacks. Row geometry
 * comes from the base view, which is given one pitch for all slots.
 */
#include "common/widgets/menu/zuMenuList.h"

#include "common/widgets/accessibility/KitAccessibility.h"
#include "common/widgets/gfx/TextPainter.h"
#include "common/widgets/menu/zuMenuStyle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <utility>

zuMenuList::zuMenuList(Options options, QWidget *parent)
    : IndexedScrollView(parent)
    , _options(std::move(options))
{
    KitAccessibility::install();
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only while a button is held, and the highlight could not
    // follow a hovering pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // One slot is the row and the separator below it.
    setRowPitch(_options.rowHeight + 1);
    setRowCount(itemCount());
    _highlighted = _options.highlightedIndex;
}

// The index is not checked, so callers must pass a valid row. Accessibility is told last, when the
// new highlight is already in place.
void zuMenuList::moveHighlight(int index)
{
    _highlighted = index;
    scrollCheck(index);
    update();
    KitAccessibility::tellFocusMoved(this);
}

// The index goes out unchecked: Enter on an empty list still reports _highlighted. The callback is
// copied first because it may replace or destroy what holds it; callers touch no member of the
// list afterwards.
void zuMenuList::choose(int index)
{
    if (const auto onChoose = _options.onChoose)
        onChoose(index);
}

bool zuMenuList::event(QEvent *event)
{
    // Tab stays in the list and does nothing.
    if (event->type() == QEvent::KeyPress) {
        // QWidget::event would use Tab to move the focus before keyPressEvent saw it, so it is
        // caught here.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            event->accept();
            return true;
        }
    }
    return IndexedScrollView::event(event);
}

void zuMenuList::keyPressEvent(QKeyEvent *event)
{
    const int count = itemCount();
    const int last = count - 1;
    const bool any = count > 0;
    switch (event->key()) {
    case Qt::Key_Up:
        // The arrows wrap round while the page keys stop at the ends: with 12 rows and row 9
        // highlighted, a page step of 7 gives min(11, 16) = 11, and Down from there gives 0.
        if (any)
            moveHighlight(_highlighted <= 0 ? last : _highlighted - 1);
        break;
    case Qt::Key_Down:
        if (any)
            moveHighlight(_highlighted >= last ? 0 : _highlighted + 1);
        break;
    case Qt::Key_PageUp:
        if (any)
            moveHighlight(std::max(0, _highlighted - pageStep()));
        break;
    case Qt::Key_PageDown:
        if (any)
            moveHighlight(std::min(last, _highlighted + pageStep()));
        break;
    case Qt::Key_Home:
        if (any)
            moveHighlight(0);
        break;
    case Qt::Key_End:
        if (any)
            moveHighlight(last);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose(_highlighted);
        break;
    case Qt::Key_Escape:
        if (const auto onClose = _options.onClose)
            onClose();
        break;
    default:
        // Unhandled keys stay unaccepted so that Qt can offer them to the parent widget.
        event->ignore();
        return;
    }
    event->accept();
}

void zuMenuList::mouseMoveEvent(QMouseEvent *event)
{
    if (!_options.enabled)
        return;
    const int index = indexAt(event->position());
    // A pointer off the rows leaves the highlight where it was, and moves within one row cause no
    // further scroll check or announcement.
    if (index >= 0 && index != _highlighted)
        moveHighlight(index);
}

void zuMenuList::mousePressEvent(QMouseEvent *event)
{
    // Any new press drops the earlier one, so pressing another button halfway through a click
    // cancels it.
    _pressed = -1;
    if (_options.enabled && event->button() == Qt::LeftButton)
        _pressed = indexAt(event->position());
    event->accept();
}

void zuMenuList::mouseReleaseEvent(QMouseEvent *event)
{
    // A click counts when press and release hit the same row: pressed on row 2 and released on row
    // 3, nothing is chosen. The state is reset before choose, which may close the popup.
    const int pressed = std::exchange(_pressed, -1);
    event->accept();
    if (pressed >= 0 && event->button() == Qt::LeftButton && indexAt(event->position()) == pressed)
        choose(pressed);
}

void zuMenuList::paintEvent(QPaintEvent *)
{
    const Range range = visibleRange();
    if (range.isEmpty())
        return;
    QPainter painter(this);
    for (int index = range.first; index <= range.last; ++index)
        paintRow(painter, index, rowRect(index));
}

void zuMenuList::paintRow(QPainter &painter, int index, const QRectF &slot) const
{
    const ZuMenuItem &item = _options.items[index];
    const qreal h = _options.rowHeight;
    const QRectF row(slot.left(), slot.top(), slot.width(), h);
    if (index == _highlighted)
        painter.fillRect(row, QColor::fromRgba(zuMenuStyle::highlight));

    QRectF content = row.marginsRemoved(QMarginsF(_options.rowContentPadding));
    if (!_options.hideItemsIcons) {
        // The square cell is kept for items without an icon too, so captions line up; it starts at
        // the row's top, so vertical padding does not move the icon.
        const QRectF cell(content.left(), row.top(), h, h);
        if (!item.icon.isNull()) {
            painter.setFont(IconFonts::font(item.icon.family, zuMenuStyle::iconSize));
            painter.setPen(QColor::fromRgba(zuMenuStyle::iconColor));
            painter.drawText(cell, Qt::AlignCenter | Qt::TextDontClip, item.icon.text());
        }
        content.setLeft(cell.right());
    }
    if (content.width() > 0) {
        gfx::TextBlock caption{.text = item.text,
                               .style = _options.textStyle,
                               .wrap = _options.multiLinesItemsText,
                               .align = Qt::AlignLeft};
        if (caption.wrap) {
            // Limits wrapped text to the whole lines that fit, but at least one: a content height
            // of 30 and a line of 14 give 2.
            const qreal line = caption.sizeForWidth(-1).height();
            caption.maxLines = std::max(1, static_cast<int>(std::floor(content.height() / line)));
        }
        const qreal textH =
            std::min(content.height(), caption.sizeForWidth(content.width()).height());
        caption.paint(painter,
                      QRectF(content.left(), content.top() + (content.height() - textH) / 2,
                             content.width(), textH));
    }

    // The last row draws no separator, though its slot has the room for one.
    if (index < itemCount() - 1) {
        const qreal width = item.strongSeparator ? zuMenuStyle::strongSeparatorWidth : 1;
        const QRgb color = item.strongSeparator ? item.separatorColor : zuMenuStyle::separator;
        painter.fillRect(QRectF(slot.left(), row.bottom(), slot.width(), width),
                         QColor::fromRgba(color));
    }
}
