#pragma once

#include <QEasingCurve>
#include <QPointer>
#include <QWidget>

#include <optional>

class QVariantAnimation;

// Base of the two rotation wrappers: holds one control and turns it. A `ZuIcon` child turns
// its own glyph (it stays interactive); any other control is painted turned by the wrapper.
// Takes ownership of the child.
class ZuRotationHost : public QWidget
{
    Q_OBJECT
public:
    // Current angle in degrees, clockwise.
    qreal angle() const { return _angle; }
    QWidget *child() const { return _child; }

    QSize sizeHint() const override;

protected:
    ZuRotationHost(QWidget *child, QWidget *parent);
    void setAngle(qreal degrees);
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QWidget> _child;
    bool _paintsChild = false;
    qreal _angle = 0;
};

// Turns its child without end, counter-clockwise, one turn per second.
class ZuRotate : public ZuRotationHost
{
    Q_OBJECT
public:
    explicit ZuRotate(QWidget *child, QWidget *parent = nullptr);
    QVariantAnimation *animationController() const { return _animationController; }

private:
    QVariantAnimation *_animationController = nullptr;
};

struct ZuAnimatedRotationOptions
{
    QEasingCurve forwardCurves{QEasingCurve::BezierSpline};
    std::optional<QEasingCurve> reverseCurves;
};

// Turns its child between a start angle and 180 degrees when the flag changes.
class ZuAnimatedRotation : public ZuRotationHost
{
    Q_OBJECT
public:
    using Options = ZuAnimatedRotationOptions;

    // The standard ease curve, cubic Bézier (0.25, 0.1, 0.25, 1.0).
    static QEasingCurve standardEase();
    // The standard easing curve, cubic Bézier (0.4, 0.0, 0.2, 1.0).
    static QEasingCurve standardEasing();

    // `durationMs` must be above 0.
    ZuAnimatedRotation(QWidget *child, int durationMs, bool turned, qreal startAngle,
                       Options options = {}, QWidget *parent = nullptr);

    void setOptions(int durationMs, bool turned, qreal startAngle, Options options);
    bool turned() const { return _lastFlag; }

private:
    qreal angleFor(qreal t) const;

    QVariantAnimation *_animController = nullptr;
    bool _lastFlag = false;
    qreal _startAngle = 0;
    Options _options;
    bool _built = false;
};
