#include "common/widgets/painted/ZuArcProgress.h"

#include "common/widgets/gfx/skiaDraw.h"
#include "common/widgets/kit/KitTheme.h"
#include "common/widgets/kit/KitTime.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

namespace {
constexpr QRgb trackColor = 0x1F000000;
constexpr QRgb lightGreen = 0xFF8BC34A;
constexpr QRgb blueAccent = 0xFF448AFF;
constexpr QRgb mutedText = 0x42000000;

// Angles of the gauge grow clockwise from the positive x axis; Qt's grow counter-clockwise
// in sixteenths of a degree.
void arc(QPainter &painter, const QRectF &rect, qreal start, qreal sweep)
{
    painter.drawArc(rect, qRound(-start * 16), qRound(-sweep * 16));
}
} // namespace

ZuArcProgressPainter::ZuArcProgressPainter(qreal value, qreal maximum, QString text, qreal angle)
    : _value(value)
    , _maximum(maximum)
    , _text(std::move(text))
    , _angle(angle)
{
}

qreal ZuArcProgressPainter::percent(qreal value, qreal maximum)
{
    return maximum > 0 && value <= maximum ? value / maximum * 100 : 0;
}

qreal ZuArcProgressPainter::sweep(qreal value, qreal maximum)
{
    return percent(value, maximum) * 359 / 100;
}

QString ZuArcProgressPainter::percentText(qreal value, qreal maximum)
{
    return QString::number(static_cast<qint64>(percent(value, maximum))) + u'%';
}

QString ZuArcProgressPainter::countText(qreal value, qreal maximum)
{
    return QString::number(static_cast<qint64>(value)) + u'/' +
           QString::number(static_cast<qint64>(maximum));
}

QRgb ZuArcProgressPainter::textColor(qreal value, qreal maximum)
{
    return percent(value, maximum) >= 100 ? lightGreen : mutedText;
}

QRgb ZuArcProgressPainter::arcColor(qreal value, qreal maximum)
{
    return value == maximum ? lightGreen : blueAccent;
}

bool ZuArcProgressPainter::shouldRepaint(const ZuArcProgressPainter &old) const
{
    return _value != old._value || _maximum != old._maximum || _angle != old._angle;
}

void ZuArcProgressPainter::paint(QPainter &painter, const QSizeF &size) const
{
    const qreal w = size.width();
    const qreal h = size.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const QRectF ring(7.5, 7.5, w - 15, h - 15);
    painter.setPen(QPen(QColor::fromRgba(trackColor), 15, Qt::SolidLine, Qt::SquareCap));
    arc(painter, ring, 270, 359);
    const qreal valueSweep = sweep(_value, _maximum);
    if (valueSweep > 0) {
        const bool complete = _value == _maximum;
        painter.setPen(QPen(QColor::fromRgba(arcColor(_value, _maximum)), 15, Qt::SolidLine,
                            complete ? Qt::SquareCap : Qt::FlatCap));
        arc(painter, ring, 270, valueSweep);
    }
    const QPointF center(w / 2, h / 2);
    if (_maximum > 0) {
        const QRgb color = textColor(_value, _maximum);
        skiaDraw::text(painter, percentText(_value, _maximum), color, center, 40);
        skiaDraw::text(painter, countText(_value, _maximum), color, center + QPointF(0, 40), 14);
    } else {
        // The caption wraps within the spinner's circle rather than running out of the ring.
        const qreal room = w - 60;
        painter.save();
        painter.setFont(kit::font(14, 700));
        painter.setPen(QColor::fromRgba(blueAccent));
        painter.drawText(QRectF(center.x() - room / 2, center.y() - room / 2, room, room),
                         Qt::AlignCenter | Qt::TextWordWrap, _text);
        painter.restore();
    }
    const QRectF inner(22, 22, w - 44, h - 44);
    painter.setPen(QPen(QColor::fromRgba(blueAccent), 2, Qt::SolidLine, Qt::RoundCap));
    arc(painter, inner, _angle, 90);
    arc(painter, inner, _angle + 180, 90);
    painter.restore();
}

ZuArcProgress::ZuArcProgress(const QString &text, qreal maximum, qreal value, QWidget *parent)
    : QWidget(parent)
{
    _spinner = new QVariantAnimation(this);
    _spinner->setDuration(5000);
    _spinner->setStartValue(0.0);
    _spinner->setEndValue(360.0);
    _spinner->setLoopCount(-1); // reset to 0 and started again at each end
    connect(_spinner, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _angle = v.toReal();
        update();
    });
    setFixedSize(200, 200);
    setMouseTracking(true);
    setOptions(text, maximum, value);
}

void ZuArcProgress::setOptions(const QString &text, qreal maximum, qreal value)
{
    _text = text;
    _maximum = maximum;
    _value = value;
    update();
}

bool ZuArcProgress::isSpinning() const
{
    return _spinner->state() == QAbstractAnimation::Running;
}

void ZuArcProgress::showEvent(QShowEvent *)
{
    if (!kit::immediateAnimations() && _spinner->state() != QAbstractAnimation::Running)
        _spinner->start();
}

void ZuArcProgress::hideEvent(QHideEvent *)
{
    _spinner->pause();
}

bool ZuArcProgress::inInkArea(QPointF at) const
{
    const QPointF d = at - QRectF(rect()).center();
    const qreal r = std::min(width(), height()) / 2.0;
    return d.x() * d.x() + d.y() * d.y() <= r * r;
}

void ZuArcProgress::setInk(bool hovered, bool pressed)
{
    if (hovered == _inkHovered && pressed == _inkPressed)
        return;
    _inkHovered = hovered;
    _inkPressed = pressed;
    setCursor(hovered ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

bool ZuArcProgress::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        setInk(inInkArea(static_cast<QEnterEvent *>(event)->position()), false);
        break;
    case QEvent::MouseMove: {
        const bool inside = inInkArea(static_cast<QMouseEvent *>(event)->position());
        setInk(inside, _inkPressed && inside);
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const bool inside = inInkArea(mouse->position());
        // Outside the circle the press belongs to whatever lies under the gauge's corners.
        if (!inside || mouse->button() != Qt::LeftButton)
            return QWidget::event(event);
        setInk(true, true);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!_inkPressed)
            return QWidget::event(event);
        setInk(_inkHovered, false);
        return true;
    case QEvent::Leave:
        setInk(false, false);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void ZuArcProgress::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (_inkHovered || _inkPressed) {
        // The ink lies under the gauge, inside the circle only.
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        if (_inkHovered)
            painter.fillPath(circle, QColor::fromRgba(kit::hoverColor));
        if (_inkPressed)
            painter.fillPath(circle, QColor::fromRgba(kit::splashColor));
    }
    ZuArcProgressPainter(_value, _maximum, _text, _angle).paint(painter, size());
}
