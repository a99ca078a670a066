// Pointer gestures of the sliding segmented control: a tap, a drag of the thumb, a slide from
// another segment; and the thumb's slide and scale animations they start.
#include "common/widgets/input/sliding/ZuSlidingSegmentedControl.h"

#include "common/widgets/input/sliding/SegmentedControlLayout.h"
#include "common/widgets/input/sliding/SlidingSegmentParts.h"
#include "common/widgets/kit/KitTime.h"

#include <QGuiApplication>
#include <QLineF>
#include <QMouseEvent>
#include <QStyleHints>
#include <QVariantAnimation>

#include <cmath>

// Turns mouse events into one of three outcomes: a tap, a drag of the thumb, or a slide that began
// on another segment. A press enters the possible state and enough horizontal travel makes it a
// drag; release or hiding returns the state to none before the finishing handler runs. The segment
// under the press decides, through _startedOnSelected, whether later moves carry the highlight or
// only the pressed mark. Changes restart the thumb controllers here, while the thumb's rectangle
// is worked out at the next paint.
void ZuSlidingSegmentedControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || _segments.empty()) {
        event->ignore();
        return;
    }
    event->accept();
    // A left press during a running gesture is accepted but changes nothing, so the down position
    // and _startedOnSelected stay those of the first press.
    if (_gesture != Gesture::none)
        return;
    _gesture = Gesture::possible;
    _downPosition = event->position();
    _tapRejected = false;
    _longPressTimer->start();
    onDown(event->position());
}

void ZuSlidingSegmentedControl::mouseMoveEvent(QMouseEvent *event)
{
    if (_gesture == Gesture::none)
        return;
    const QPointF position = event->position();
    if (_gesture == Gesture::possible) {
        const int slop = QGuiApplication::styleHints()->startDragDistance();
        // Only horizontal travel starts a drag; travel in another direction just spoils the tap.
        // With a slop of 10, a move of (8, 8) has length 11.3 and rejects the tap, yet the gesture
        // stays possible and a later move of 11 across still becomes a drag.
        if (std::abs(position.x() - _downPosition.x()) > slop)
            acceptDrag();
        else if (QLineF(position, _downPosition).length() > slop)
            _tapRejected = true;
        if (_gesture != Gesture::dragging)
            return;
    }
    onUpdate(position);
}

void ZuSlidingSegmentedControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || _gesture == Gesture::none)
        return;
    _longPressTimer->stop();
    // The state is cleared before any callback runs, so an owner that hides the control from its
    // callback finds no gesture in hideEvent and does not cancel a second time.
    const Gesture gesture = std::exchange(_gesture, Gesture::none);
    if (gesture == Gesture::dragging) {
        onEnd();
        return;
    }
    // The tap wins: it reports first, then the drag that never started is cancelled.
    QPointer<ZuSlidingSegmentedControl> alive(this);
    if (!_tapRejected)
        onTapUp(event->position());
    if (alive)
        onCancel();
}

void ZuSlidingSegmentedControl::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (_gesture == Gesture::none)
        return;
    // A gesture cut short by hiding reports nothing; a release that arrives later is ignored
    // because the state is already none.
    _gesture = Gesture::none;
    _longPressTimer->stop();
    onCancel();
}

void ZuSlidingSegmentedControl::acceptDrag()
{
    _gesture = Gesture::dragging;
    _longPressTimer->stop();
}

void ZuSlidingSegmentedControl::onDown(QPointF position)
{
    _pressed = segmentForXPosition(position.x());
    // Fixed for the whole gesture, since _highlighted itself may change during the drag. An empty
    // optional means no gesture, and comparing it with true then gives false.
    _startedOnSelected = _pressed == _highlighted;
    if (*_startedOnSelected)
        playThumbScaleAnimation(false);
    syncSegmentAnimations();
    update();
}

void ZuSlidingSegmentedControl::onUpdate(QPointF position)
{
    const QVariant value = segmentForXPosition(position.x());
    if (_startedOnSelected == true) {
        onPressedChangedByGesture(value);
        onHighlightChangedByGesture(value);
        return;
    }
    // Away from the thumb the highlight stays put until release. Dragging too far leaves an
    // invalid value, which onEnd takes as nothing to select; coming back marks a segment again.
    onPressedChangedByGesture(sliding::hasDraggedTooFar(position, rowRect().size()) ? QVariant()
                                                                                    : value);
}

void ZuSlidingSegmentedControl::onEnd()
{
    QPointer<ZuSlidingSegmentedControl> alive(this);
    bool report = true;
    if (_startedOnSelected == true) {
        // The highlight has already followed the pointer in onUpdate, so only the thumb's size has
        // to be restored.
        playThumbScaleAnimation(true);
    } else if (!_pressed.isValid()) {
        report = false;
    } else {
        onHighlightChangedByGesture(_pressed);
    }
    if (report && _highlighted != _groupValue) {
        // Called through a copy, because the owner may call setOptions from inside the callback
        // and replace the stored function while it runs. The owner may also delete the control
        // there, hence the check of alive before members are touched again.
        const auto onValueChanged = _onValueChanged;
        const QVariant value = _highlighted;
        if (onValueChanged)
            onValueChanged(value);
        if (!alive)
            return;
    }
    _pressed = QVariant();
    _startedOnSelected.reset();
    syncSegmentAnimations();
    update();
}

void ZuSlidingSegmentedControl::onCancel()
{
    if (_startedOnSelected == true)
        playThumbScaleAnimation(true);
    _pressed = QVariant();
    _startedOnSelected.reset();
    syncSegmentAnimations();
    update();
}

void ZuSlidingSegmentedControl::onTapUp(QPointF position)
{
    // A tap on the selected segment calls neither callback; the onCancel that follows in
    // mouseReleaseEvent brings the thumb back to full size.
    if (_startedOnSelected == true)
        return;
    const QVariant value = segmentForXPosition(position.x());
    _pressed = QVariant();
    syncSegmentAnimations();
    update();
    QPointer<ZuSlidingSegmentedControl> alive(this);
    const auto onValueChanged = _onValueChanged;
    const auto onTap = _onTap;
    // The highlight is left alone here, unlike in onEnd: after a tap the thumb waits for the owner
    // to pass the value back.
    if (value != _groupValue && onValueChanged) {
        onValueChanged(value);
        if (!alive)
            return;
    }
    if (onTap)
        onTap();
}

void ZuSlidingSegmentedControl::onHighlightChangedByGesture(const QVariant &value)
{
    // Mouse moves inside one segment give the same value again; without this return each of them
    // would restart the slide.
    if (value == _highlighted)
        return;
    _highlighted = value;
    runThumbSlide();
    syncSegmentAnimations();
    update();
}

void ZuSlidingSegmentedControl::onPressedChangedByGesture(const QVariant &value)
{
    if (value == _pressed)
        return;
    _pressed = value;
    syncSegmentAnimations();
    update();
}

void ZuSlidingSegmentedControl::playThumbScaleAnimation(bool expanding)
{
    // Starts from the present scale, so a release halfway through the shrinking grows back from
    // there without a jump.
    sliding::animateTo(_thumbScaleController, _thumbScale, expanding ? 1.0 : pressedThumbScale);
}

void ZuSlidingSegmentedControl::runThumbSlide()
{
    // The tween is made again at the next paint, from wherever the thumb then is.
    _thumbTween.reset();
    sliding::animateTo(_thumbController, 0.0, 1.0);
}
