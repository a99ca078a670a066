/*
 * Draws one cell of the month grid, a day number or a day name, and passes taps on it to the
 * callbacks in its options. Changes come in through `setOptions`, which also sets up the gesture
 * core, fixes the size and asks for a repaint. Events go through `event` to the gesture core,
 * whose enter and exit callbacks switch the hover disc drawn by `paintEvent`. `textBox` and
 * `textInk` work out where the text lies, so that `ringRadius` can round the focus ring without
 * cutting into it.
 */
#include "common/widgets/calendar/MonthCalendarDayCell.h"

#include "common/widgets/gesture/GestureCore.h"
#include "common/widgets/gfx/TextPainter.h"
#include "common/widgets/kit/KeyboardPress.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

MonthCalendarDayCell::MonthCalendarDayCell(Options options, QWidget *parent)
    : QWidget(parent)
{
    // Made before `setOptions`, which uses it without a null check.
    _gesture = new GestureCore(this);
    setOptions(std::move(options));
}

MonthCalendarDayCell::~MonthCalendarDayCell() = default;

bool MonthCalendarDayCell::isClickable() const
{
    return _options.onTap || _options.onDoubleTap;
}

void MonthCalendarDayCell::setOptions(Options options)
{
    _options = std::move(options);
    ZuGestureOptions gesture{
        .enable = isClickable(), .circleVisible = false, .circleRippleVisible = false};
    if (isClickable()) {
        // The callbacks read the options current when they run.
        gesture.onTap = [this] {
            // Calls a copy, because a tap can make the grid rebuild and replace this cell's
            // `_options` while the function is still running.
            if (const auto onTap = _options.onTap)
                onTap(_options.day);
        };
        gesture.onDoubleTap = [this] {
            if (const auto onDoubleTap = _options.onDoubleTap)
                onDoubleTap(_options.day);
        };
        gesture.onEnter = [this](const ZuPointerEvent &) {
            _hover = GestureEvents::enter;
            update();
        };
        gesture.onExit = [this](const ZuPointerEvent &) {
            _hover = GestureEvents::exit;
            update();
        };
    } else {
        // A cell that stops being clickable under the pointer has no exit callback left to clear
        // the hover, so it is cleared here.
        _hover = GestureEvents::exit;
    }
    _gesture->setOptions(std::move(gesture));
    // Rounded up to whole pixels, while painting uses the exact width and height from the options.
    setFixedSize(sizeHint());
    update();
}

QSize MonthCalendarDayCell::sizeHint() const
{
    return QSize(static_cast<int>(std::ceil(_options.width)),
                 static_cast<int>(std::ceil(_options.height)));
}

bool MonthCalendarDayCell::event(QEvent *event)
{
    // The gesture core is made in the constructor; its own creation already sends events.
    const bool taken = _gesture && _gesture->handleEvent(event);
    // Kept apart from the test above so that `QWidget::event` runs even when the gesture took the
    // event.
    const bool handled = QWidget::event(event);
    return taken || handled;
}

void MonthCalendarDayCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, _options.width, _options.height);
    if (_options.backgroundColor)
        painter.fillRect(box, QColor::fromRgba(*_options.backgroundColor));

    // The shorter side sets the disc: a cell of 30 by 24 gets one of 24, centred.
    const qreal diameter = std::min(box.width(), box.height());
    const QRectF disc(box.center() - QPointF(diameter / 2, diameter / 2),
                      QSizeF(diameter, diameter));
    if (_options.shape == DayCellShape::circle) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(_options.shapeColor));
        painter.drawEllipse(disc);
    } else if (_options.shape == DayCellShape::bottomBorder) {
        painter.fillRect(QRectF(0, box.height() - 1, box.width(), 1),
                         QColor::fromRgba(_options.shapeColor));
    }

    const gfx::TextBlock text = textBlock();
    text.paint(painter, textBox());

    // Drawn after the text, so the hover colour lies over the number.
    if (isClickable() && _hover == GestureEvents::enter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(hoverColor));
        painter.drawEllipse(disc);
    }
    if (_options.focusRing) {
        // Along the cell's edge, clear of the number: on a filled disc (the selected day,
        // today) in the disc's colour, darker.
        const QRgb color = _options.shape == DayCellShape::circle
                               ? QColor::fromRgba(_options.shapeColor).darker(ringDarker).rgba()
                               : kit::focusRingColor;
        kit::paintFocusRing(painter, box, ringRadius(box, textInk(), ringGap), color);
    }
}

gfx::TextBlock MonthCalendarDayCell::textBlock() const
{
    return {.text = _options.text,
            .style = {.color = _options.textColor,
                      .fontSize = _options.fontSize,
                      .fontWeight = _options.fontWeight},
            .align = Qt::AlignHCenter};
}

QRectF MonthCalendarDayCell::textBox() const
{
    // 1 of padding below the text.
    const QRectF area(0, 0, _options.width, _options.height - 1);
    const QSizeF size = textBlock().sizeForWidth(area.width());
    return {area.left(), area.center().y() - size.height() / 2, area.width(), size.height()};
}

QRectF MonthCalendarDayCell::textInk() const
{
    if (_options.text.isEmpty())
        return {};
    const QFontMetricsF metrics(textBlock().style.toFont());
    const QRectF box = textBox();
    // The baseline start of the centred text. `tightBoundingRect` is relative to that point, so
    // moving it there gives the drawn glyphs' place in the cell.
    const QPointF origin(box.left() + (box.width() - metrics.horizontalAdvance(_options.text)) / 2,
                         box.top() + metrics.ascent());
    return metrics.tightBoundingRect(_options.text).translated(origin);
}

// Gives the corner radius for `box`, the ring's outer edge. It starts from the roundest inner edge
// that fits, half the shorter side, and shrinks it until the text, widened by `gap`, stays inside.
// An empty `ink` sets no limit.
qreal MonthCalendarDayCell::ringRadius(const QRectF &box, const QRectF &ink, qreal gap)
{
    const qreal width = kit::focusRingWidth;
    const QRectF inner = box.adjusted(width, width, -width, -width);
    qreal round = std::max<qreal>(0, std::min(inner.width(), inner.height()) / 2);
    if (ink.isEmpty())
        return round + width;
    const QRectF text = ink.adjusted(-gap, -gap, gap, gap);
    const qreal fromLeft = text.left() - inner.left();
    const qreal fromRight = inner.right() - text.right();
    const qreal fromTop = text.top() - inner.top();
    const qreal fromBottom = inner.bottom() - text.bottom();
    for (const qreal dx : {fromLeft, fromRight}) {
        for (const qreal dy : {fromTop, fromBottom}) {
            // The largest round of the inner edge's corner that keeps the text's corner inside:
            // (r - dx)^2 + (r - dy)^2 <= r^2.
            const qreal x = std::max<qreal>(0, dx);
            const qreal y = std::max<qreal>(0, dy);
            // The larger root of that condition taken as an equation. With x = 2 and y = 4 it is 6
            // + sqrt(16) = 10, and 8^2 + 6^2 = 10^2; an inner square of 26 would go from 13 down
            // to 10. The tightest of the four corners decides.
            round = std::min(round, x + y + std::sqrt(2 * x * y));
        }
    }
    // The inner edge's radius plus the ring's width, which keeps both edges concentric at the
    // corners.
    return round + width;
}
