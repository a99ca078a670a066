/*
 * Draws the card and turns mouse events into calls of the overlay's callbacks. The row count and
 * highlight are read from the overlay when needed, so no copies can go stale. The scroll position
 * is `_offset`, which the animation, the wheel and clampOffset() write, and which painting, hit
 * tests and rowRect() read. A direct write has to stop the animation, or its next step would
 * overwrite the new position.
 */
#include "common/widgets/input/suggestions/SuggestionListView.h"

#include "common/widgets/display/ZuRotation.h"
#include "common/widgets/kit/KitTime.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr QRgb cardColor = 0xFFF5F5F5;
constexpr QRgb thumbColor = 0x55000000;
constexpr int rowsPerWheelNotch = 3;

} // namespace

SuggestionListView::SuggestionListView(SuggestionOverlay *overlay, QWidget *parent)
    : QWidget(parent)
    , _overlay(overlay)
{
    setFocusPolicy(Qt::NoFocus);
    // Mouse events the card does not handle stop here instead of going on to the window
    // underneath.
    setAttribute(Qt::WA_NoMousePropagation);
    _scroll = new QVariantAnimation(this);
    _scroll->setEasingCurve(ZuAnimatedRotation::standardEase());
    connect(_scroll, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _offset = v.toReal();
        update();
    });
}

qreal SuggestionListView::maxOffset() const
{
    // Ten rows of 30 in a card 120 high leave 180 to scroll; a list shorter than the card gives 0.
    return std::max<qreal>(0, _overlay->rowCount() * SuggestionOverlay::rowHeight - height());
}

void SuggestionListView::clampOffset()
{
    // Needed after the rows or the card's height change: when 20 rows become 5 in a card 120 high,
    // an offset of 400 drops to 30.
    const qreal clamped = std::clamp<qreal>(_offset, 0, maxOffset());
    if (clamped != _offset) {
        _scroll->stop();
        _offset = clamped;
    }
}

void SuggestionListView::animateTo(qreal target, int ms)
{
    target = std::clamp<qreal>(target, 0, maxOffset());
    _scroll->stop();
    _scroll->setDuration(std::max(1, ms));
    // Starting from the current position lets a new target take over in mid-scroll without a jump.
    _scroll->setStartValue(_offset);
    _scroll->setEndValue(target);
    kit::runAnimation(*_scroll);
}

QRect SuggestionListView::rowRect(int index) const
{
    const int h = SuggestionOverlay::rowHeight;
    // Rounded exactly as in paintEvent(), so the rectangle reported for a row matches the one
    // painted.
    const QRect row(0, index * h - static_cast<int>(std::lround(_offset)), width(), h);
    return row.intersected(rect());
}

void SuggestionListView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(cardColor));
    const int h = SuggestionOverlay::rowHeight;
    const int count = _overlay->rowCount();
    // The division truncates, so a row cut by the top edge is still painted: offset 75 starts at
    // row 2, whose top is 60 - 75 = -15.
    const int first = std::max(0, static_cast<int>(_offset) / h);
    for (int i = first; i < count; ++i) {
        const int top = i * h - static_cast<int>(std::lround(_offset));
        if (top >= height())
            break;
        const QRect row(0, top, width(), h);
        if (_painter)
            _painter(painter, row, i, i == _overlay->highlight());
    }
    // A thin thumb shows where the view lies in a list longer than the card.
    if (maxOffset() > 0) {
        const qreal total = count * h;
        // A card 300 high over 50 rows (1500) gets a thumb of 60 with 240 left to travel; the
        // minimum of 20 keeps it visible in long lists.
        const qreal thumbHeight = std::max<qreal>(20, height() * height() / total);
        const qreal top = (height() - thumbHeight) * (_offset / maxOffset());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(thumbColor));
        painter.drawRoundedRect(QRectF(width() - 6, top + 2, 4, thumbHeight - 4), 2, 2);
    }
}

void SuggestionListView::mousePressEvent(QMouseEvent *event)
{
    _pressedRow = event->button() == Qt::LeftButton ? rowAt(event->position().y()) : -1;
    event->accept();
}

void SuggestionListView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const int row = rowAt(event->position().y());
    // A click needs press and release on the same row, so a drag from one row to another picks
    // neither.
    if (event->button() != Qt::LeftButton || row < 0 || row != std::exchange(_pressedRow, -1))
        return;
    // Called through a copy, because the callback may call dismiss(), which clears the member
    // while the function is still running.
    if (const auto onRowClicked = _overlay->onRowClicked)
        onRowClicked(row);
}

void SuggestionListView::wheelEvent(QWheelEvent *event)
{
    event->accept();
    // One wheel notch is 120 units: a notch down gives -120, hence a step of 1 * 3 * 30 = 90
    // pixels.
    const qreal step =
        -event->angleDelta().y() / 120.0 * rowsPerWheelNotch * SuggestionOverlay::rowHeight;
    _scroll->stop();
    _offset = std::clamp<qreal>(_offset + step, 0, maxOffset());
    update();
}

void SuggestionListView::enterEvent(QEnterEvent *)
{
    if (!std::exchange(_inside, true))
        if (const auto onPointerInside = _overlay->onPointerInside)
            onPointerInside(true);
}

void SuggestionListView::leaveEvent(QEvent *)
{
    if (std::exchange(_inside, false))
        if (const auto onPointerInside = _overlay->onPointerInside)
            onPointerInside(false);
}

int SuggestionListView::rowAt(qreal y) const
{
    // While a button is held the card receives the mouse even beyond its edges, so `y` may lie
    // outside.
    if (y < 0 || y >= height())
        return -1;
    const int row = static_cast<int>((y + _offset) / SuggestionOverlay::rowHeight);
    return row < _overlay->rowCount() ? row : -1;
}
