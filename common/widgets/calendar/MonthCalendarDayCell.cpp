#include "common/widgets/calendar/MonthCalendarDayCell.h"

#include "common/widgets/gesture/GestureCore.h"
#include "common/widgets/gfx/TextPainter.h"
#include "common/widgets/kit/KeyboardPress.h"

#include <QPainter>

#include <cmath>

MonthCalendarDayCell::MonthCalendarDayCell(Options options, QWidget *parent)
    : QWidget(parent)
{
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
        _hover = GestureEvents::exit;
    }
    _gesture->setOptions(std::move(gesture));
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

    const gfx::TextBlock text{.text = _options.text,
                              .style = {.color = _options.textColor,
                                        .fontSize = _options.fontSize,
                                        .fontWeight = _options.fontWeight},
                              .align = Qt::AlignHCenter};
    const QRectF area = box.adjusted(0, 0, 0, -1); // 1 of padding below the text
    const QSizeF size = text.sizeForWidth(area.width());
    text.paint(painter, QRectF(area.left(), area.center().y() - size.height() / 2, area.width(),
                               size.height()));

    if (isClickable() && _hover == GestureEvents::enter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(hoverColor));
        painter.drawEllipse(disc);
    }
    if (_options.focusRing) {
        // On a filled disc (the selected day, today) the ring is white, inside the disc.
        if (_options.shape == DayCellShape::circle)
            kit::paintFocusRing(painter, disc.adjusted(2, 2, -2, -2), diameter / 2 - 2, 0xFFFFFFFF);
        else
            kit::paintFocusRing(painter, disc, diameter / 2);
    }
}
