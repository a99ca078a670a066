#include "common/widgets/painted/zuBarProgress.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal barWidth = 200;
constexpr qreal barHeight = 6;

// The left half-circle of the bar (clockwise angles -90 sweeping -180: top, left, bottom).
QPainterPath leftCap(qreal h)
{
    QPainterPath path;
    path.arcMoveTo(QRectF(0, 0, h, h), 90);
    path.arcTo(QRectF(0, 0, h, h), 90, 180);
    return path;
}
} // namespace

qreal zuBarProgressPainter::percent(qreal value, qreal maximum)
{
    return maximum > 0 ? value / maximum * 100 : 0;
}

QRgb zuBarProgressPainter::fillColor(qreal value, qreal maximum)
{
    return percent(value, maximum) > 100 ? 0xFF8BC34A : 0x42000000;
}

void zuBarProgressPainter::paint(QPainter &painter, const QSizeF &size) const
{
    const qreal w = size.width();
    const qreal h = size.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track = leftCap(h);
    track.arcTo(QRectF(w - h, 0, h, h), -90, 180);
    track.closeSubpath();
    painter.fillPath(track, QColor::fromRgba(0x1F000000));

    const qreal f = std::min(percent(_value, _maximum) / 100 * w, w);
    if (f > 0) {
        QPainterPath fill = leftCap(h);
        if (f >= h)
            fill.arcTo(QRectF(f - h, 0, h, h), -90, 180);
        else if (f >= h / 2)
            fill.arcTo(QRectF((h - f) / 2, 0, f, h), -90, 180);
        else
            fill.arcTo(QRectF(f, 0, h - f, h), -90, -180);
        fill.closeSubpath();
        painter.fillPath(fill, QColor::fromRgba(fillColor(_value, _maximum)));
    }
    painter.restore();
}

zuBarProgress::zuBarProgress(QMargins padding, qreal maximum, qreal value, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setOptions(padding, maximum, value);
}

void zuBarProgress::setOptions(QMargins padding, qreal maximum, qreal value)
{
    _padding = padding;
    _maximum = maximum;
    _value = value;
    updateGeometry();
    update();
}

QSize zuBarProgress::sizeHint() const
{
    return QSize(barWidth, barHeight).grownBy(_padding);
}

void zuBarProgress::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.translate(_padding.left(), _padding.top());
    zuBarProgressPainter(_value, _maximum).paint(painter, QSizeF(barWidth, barHeight));
}
