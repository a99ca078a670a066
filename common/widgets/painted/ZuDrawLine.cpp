#include "common/widgets/painted/ZuDrawLine.h"

#include "common/widgets/gfx/skiaDraw.h"

#include <QPainter>

ZuDrawLine::ZuDrawLine(QRgb color, qreal thickness, Options options, QWidget *parent)
    : QWidget(parent)
    , _color(color)
    , _thickness(thickness)
    , _options(options)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QList<qreal> ZuDrawLine::dashStarts(qreal width, qreal thickness, qreal dashWidth, qreal dashSpace)
{
    const qreal e = thickness > 1 ? thickness : 0;
    const qreal length = dashWidth + e;
    const qreal step = length + (dashSpace + length);
    QList<qreal> starts;
    for (qreal x = e / 2; x < width && step > 0; x += step)
        starts << x;
    return starts;
}

QSize ZuDrawLine::sizeHint() const
{
    return QSize(10, qCeil(_options.height)).grownBy(_options.padding.value_or(QMargins()));
}

QSize ZuDrawLine::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void ZuDrawLine::paintEvent(QPaintEvent *)
{
    const QRectF area =
        QRectF(rect()).marginsRemoved(QMarginsF(_options.padding.value_or(QMargins())));
    const qreal w = area.width();
    const qreal y = area.top() + _options.height / 2;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(_color), _thickness, Qt::SolidLine, Qt::SquareCap));
    if (_options.lineStyle == zuLineStyles::fill) {
        painter.drawLine(QPointF(area.left() + _thickness / 2, y),
                         QPointF(area.left() + w - _thickness / 2, y));
        return;
    }
    const qreal e = _thickness > 1 ? _thickness : 0;
    const qreal length = _options.lineDashWidth + e;
    for (qreal x : dashStarts(w, _thickness, _options.lineDashWidth, _options.lineDashSpace))
        painter.drawLine(QPointF(area.left() + x, y), QPointF(area.left() + x + length, y));
}

ZuDrawShape::ZuDrawShape(ZuShapeStyles shape, QWidget *parent)
    : QWidget(parent)
    , _shape(shape)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ZuDrawShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.translate(1, 1);
    const zuRectangle box(0, 0, 6, 4);
    if (_shape == ZuShapeStyles::triangleup)
        skiaDraw::triangleUp(painter, box, 0xFF505050);
    else if (_shape == ZuShapeStyles::triangledown)
        skiaDraw::triangleDown(painter, box, 0xFF505050);
}
