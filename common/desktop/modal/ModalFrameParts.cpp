#include "common/desktop/modal/ModalFrameParts.h"

#include "common/widgets/gfx/Shadows.h"

#include <QPainter>
#include <QPainterPath>

FilledBox::FilledBox(QRgb color, QWidget *parent)
    : QWidget(parent)
    , _color(color)
{
}

void FilledBox::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor::fromRgba(_color));
}

FrameShadows::FrameShadows(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FrameShadows::setTitleStrip(const QRectF &strip)
{
    if (_title == strip)
        return;
    _title = strip;
    update();
}

void FrameShadows::setBottomStrip(const QRectF &strip)
{
    if (_bottom == strip)
        return;
    _bottom = strip;
    update();
}

void FrameShadows::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!_title.isEmpty())
        gfx::paintBoxShadow(painter, _title, 0, 0xFFAAAAAA, QPointF(0, 10), 10);
    if (!_bottom.isEmpty())
        gfx::paintBoxShadow(painter, _bottom, 0, 0xFF969696, QPointF(0, -5), 10);
}

FrameOutline::FrameOutline(QRgb color, qreal radius, QWidget *parent)
    : QWidget(parent)
    , _color(color)
    , _radius(radius)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QRegion FrameOutline::shapeOf(QSize size, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), size), radius, radius);
    return QRegion(path.toFillPolygon().toPolygon());
}

void FrameOutline::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(_color), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _radius, _radius);
}
