#include "common/widgets/display/ZuRotation.h"

#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/kit/KitTime.h"

#include <QPainter>
#include <QVariantAnimation>

ZuRotationHost::ZuRotationHost(QWidget *child, QWidget *parent)
    : QWidget(parent)
    , _child(child)
{
    if (_child) {
        _child->setParent(this);
        // Only an icon turns itself; other controls are painted turned by the wrapper.
        _paintsChild = !qobject_cast<ZuIcon *>(_child);
        _child->setVisible(!_paintsChild);
    }
}

void ZuRotationHost::setAngle(qreal degrees)
{
    _angle = degrees;
    if (auto *icon = qobject_cast<ZuIcon *>(_child))
        icon->setGlyphRotation(degrees);
    else
        update();
}

QSize ZuRotationHost::sizeHint() const
{
    return _child ? _child->sizeHint() : QSize(0, 0);
}

void ZuRotationHost::resizeEvent(QResizeEvent *)
{
    if (_child)
        _child->setGeometry(rect());
}

void ZuRotationHost::paintEvent(QPaintEvent *)
{
    if (!_child || !_paintsChild)
        return;
    QPainter painter(this);
    const QPointF c = QRectF(rect()).center();
    painter.translate(c);
    painter.rotate(_angle);
    painter.translate(-c);
    _child->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
}

ZuRotate::ZuRotate(QWidget *child, QWidget *parent)
    : ZuRotationHost(child, parent)
{
    _animationController = new QVariantAnimation(this);
    _animationController->setDuration(1000);
    _animationController->setStartValue(0.0);
    _animationController->setEndValue(1.0);
    _animationController->setLoopCount(-1);
    // turnsTween: 1 to 0 turns, so the control turns counter-clockwise.
    connect(_animationController, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { setAngle((1.0 - v.toReal()) * 360.0); });
    if (!kit::immediateAnimations())
        _animationController->start();
}

QEasingCurve ZuAnimatedRotation::standardEase()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1, 1));
    return curve;
}

QEasingCurve ZuAnimatedRotation::standardEasing()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.4, 0.0), QPointF(0.2, 1.0), QPointF(1, 1));
    return curve;
}

ZuAnimatedRotation::ZuAnimatedRotation(QWidget *child, int durationMs, bool turned,
                                       qreal startAngle, Options options, QWidget *parent)
    : ZuRotationHost(child, parent)
{
    _animController = new QVariantAnimation(this);
    _animController->setStartValue(0.0);
    _animController->setEndValue(1.0);
    connect(_animController, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { setAngle(angleFor(v.toReal())); });
    setOptions(durationMs, turned, startAngle, std::move(options));
}

qreal ZuAnimatedRotation::angleFor(qreal t) const
{
    // The controller runs linearly; the curve shapes it by direction.
    const bool forward = _animController->direction() == QAbstractAnimation::Forward;
    const QEasingCurve &curve =
        forward ? _options.forwardCurves : _options.reverseCurves.value_or(_options.forwardCurves);
    const qreal shaped = curve.valueForProgress(t);
    return _startAngle + (180.0 - _startAngle) * shaped;
}

void ZuAnimatedRotation::setOptions(int durationMs, bool turned, qreal startAngle, Options options)
{
    if (options.forwardCurves.type() == QEasingCurve::BezierSpline &&
        options.forwardCurves.toCubicSpline().isEmpty())
        options.forwardCurves = standardEase();
    _animController->setDuration(std::max(1, durationMs));
    const bool rebuilt =
        !_built || startAngle != _startAngle ||
        !(options.forwardCurves == _options.forwardCurves) ||
        options.reverseCurves.has_value() != _options.reverseCurves.has_value() ||
        (options.reverseCurves && !(*options.reverseCurves == *_options.reverseCurves));
    _startAngle = startAngle;
    _options = std::move(options);
    if (rebuilt) {
        _built = true;
        setAngle(angleFor(_animController->currentValue().toReal()));
    }
    if (turned != _lastFlag) {
        _lastFlag = turned;
        kit::runAnimation(*_animController,
                          turned ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    }
}
