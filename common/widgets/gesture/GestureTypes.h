#pragma once

#include <QMargins>
#include <QPointF>
#include <QString>

#include <functional>

// The last pointer event a gesture wrapper saw; it rebuilds on each change.
enum class GestureEvents { up, down, enter, exit };

QString enumText(GestureEvents value);

// Where a button went down: relative to the control and on the screen.
struct ZuPressDetails
{
    QPointF localPosition;
    QPointF globalPosition;
};

// A pointer entering, moving over or leaving a control.
struct ZuPointerEvent
{
    QPointF localPosition;
    QPointF globalPosition;
};

// How the wrapper takes part in hit testing: `deferToChild` is the default for a wrapper with
// a child (the child must ignore the event for the wrapper to see it); `opaque` makes the
// wrapper's whole area take presses, children included.
enum class HitTestBehavior { deferToChild, opaque, translucent };

// The options of the gesture wrapper (`ZuGestureDetector`), also used by the kit's controls
// that take their pointer input through the same machinery.
struct ZuGestureOptions
{
    bool enable = true;
    HitTestBehavior behavior = HitTestBehavior::deferToChild;
    QMargins padding{};
    bool mousePointer = true;
    bool circleVisible = true;
    bool circleRippleVisible = true;
    qreal circleRadius = 50;
    bool centerEffect = true;
    bool overCircleEffect = false;
    std::function<void()> onTap;
    std::function<void()> onPressed;
    std::function<void(QPointF)> onPressedPosition;
    std::function<void()> onDoubleTap;
    std::function<void()> onLongPress;
    std::function<void(QPointF)> onLongPressPosition;
    std::function<void(const ZuPressDetails &)> onTapDown;
    std::function<void(const ZuPressDetails &)> onRightClick;
    std::function<void(const ZuPointerEvent &)> onEnter;
    std::function<void(const ZuPointerEvent &)> onExit;
    std::function<void(const ZuPointerEvent &)> onHover;
};
