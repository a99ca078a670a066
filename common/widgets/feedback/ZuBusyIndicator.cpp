#include "common/widgets/feedback/ZuBusyIndicator.h"

#include "common/widgets/kit/KitTime.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

ZuBusyIndicator::ZuBusyIndicator(QWidget *parent)
    : QWidget(parent)
{
    _turn = new QVariantAnimation(this);
    _turn->setDuration(1333);
    _turn->setStartValue(0.0);
    _turn->setEndValue(1.0);
    _turn->setLoopCount(-1);
    connect(_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _phase = v.toReal();
        update();
    });
}

bool ZuBusyIndicator::isSpinning() const
{
    return _turn->state() == QAbstractAnimation::Running;
}

void ZuBusyIndicator::showEvent(QShowEvent *)
{
    if (!kit::immediateAnimations())
        _turn->start();
}

void ZuBusyIndicator::hideEvent(QHideEvent *)
{
    _turn->stop();
}

void ZuBusyIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = 3;
    const QRectF circle(QRectF(rect()).center() - QPointF(diameter / 2.0, diameter / 2.0),
                        QSizeF(diameter, diameter));
    painter.setPen(QPen(QColor::fromRgba(color), stroke, Qt::SolidLine, Qt::FlatCap));
    // The arc grows and shrinks while it turns.
    const qreal length = 30 + 240 * (0.5 - 0.5 * std::cos(_phase * 2 * M_PI));
    const qreal start = 360 * _phase * 2;
    painter.drawArc(circle.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2),
                    qRound(-start * 16), qRound(-length * 16));
}

ZuBusyIndicator *busyIndicator(bool busy)
{
    auto *indicator = new ZuBusyIndicator;
    if (!busy)
        indicator->setVisible(false);
    return indicator;
}
