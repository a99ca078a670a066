#pragma once

#include "common/widgets/gesture/GestureTypes.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRectF>

class QPainter;
class QVariantAnimation;
class QWidget;
class QEvent;
class QMouseEvent;
namespace kit {
class KitTimer;
}

// The pointer handling and painted effects of the gesture wrapper, attached to a host widget.
// The host forwards its events to `handleEvent` and calls `paint` before painting its content.
// Owned by the host (QObject child); callbacks run on the UI thread and read the options
// current at the time they run.
class GestureCore : public QObject
{
    Q_OBJECT
public:
    explicit GestureCore(QWidget *host);
    ~GestureCore() override;

    // The first call takes the circle radius and theme colours; later calls keep them.
    void setOptions(ZuGestureOptions options);
    const ZuGestureOptions &options() const { return _options; }

    // Returns true when the event was taken (accepted) by the gesture handling.
    bool handleEvent(QEvent *event);
    // Paints the hover circle and the ripple over `area` (nothing when not enabled).
    void paint(QPainter &painter, const QRectF &area) const;

    GestureEvents lastEvent() const { return _lastEvent; }
    qreal rippleRadius() const { return _rippleRadius; }
    qreal fadeAlpha() const { return _fadeAlpha; }
    QPointF pressPoint() const { return _pressPoint; }
    qreal circleRadius() const { return _circleRadius; }
    bool isHovered() const { return _hovered; }

    // Called on every state change that needs a repaint (default: the host's update()).
    std::function<void()> onRebuild;

private:
    bool hasTap() const;
    bool hasLongPress() const;
    void primaryDown(QMouseEvent *event);
    void primaryUp(QMouseEvent *event);
    void fireTap();
    void fireLongPress();
    void resetControllers();
    void applyCursor();
    void rebuild();

    QWidget *_host;
    ZuGestureOptions _options;
    bool _firstBuild = true;
    GestureEvents _lastEvent = GestureEvents::up;
    QPointF _lastPressPosition;
    QPointF _pressPoint;
    qreal _rippleRadius = 0;
    qreal _fadeAlpha = 0;
    qreal _circleRadius = 50;
    QRgb _hoverColor = 0xFFFFFFFF;
    QRgb _splashColor = 0xFFFFFFFF;
    QVariantAnimation *_ripple = nullptr;
    QVariantAnimation *_fade = nullptr;
    kit::KitTimer *_longPressTimer = nullptr;
    kit::KitTimer *_pendingTapTimer = nullptr;
    bool _pressed = false;
    bool _longPressFired = false;
    bool _doubleTapped = false;
    bool _hovered = false;
};
