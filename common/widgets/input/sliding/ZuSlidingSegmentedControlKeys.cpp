// The keyboard of the sliding segmented control: one Tab stop, Left and Right move the
// keyboard segment, Space or Enter press it.

#include "common/widgets/input/sliding/SlidingSegmentParts.h"

#include "common/widgets/accessibility/KitAccessibility.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

bool ZuSlidingSegmentedControl::event(QEvent *event)
{
    if (keyEvent(event))
        return true;
    return QWidget::event(event);
}

bool ZuSlidingSegmentedControl::keyEvent(QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // The focus comes to the selected segment (to the first when none is).
        const std::vector<int> order = displayOrder();
        if (indexOfValue(_groupValue) >= 0)
            _keyboardValue = _groupValue;
        else if (!order.empty())
            _keyboardValue = _segments[order.front()].value;
        // The keyboard's segment is told after the control itself.
        KitAccessibility::tellFocusMovedAfterFocusIn(this);
    }
    if (_keys.handle(event, indexOfValue(_keyboardValue) >= 0, [this] { pressKeyboardSegment(); }))
        return true;
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    if (key->key() != Qt::Key_Left && key->key() != Qt::Key_Right)
        return false;
    key->accept();
    moveKeyboardSegment(key->key() == Qt::Key_Left ? -1 : 1);
    return true;
}

void ZuSlidingSegmentedControl::moveKeyboardSegment(int step)
{
    const std::vector<int> order = displayOrder();
    if (order.empty())
        return;
    const int at = indexOfValue(_keyboardValue);
    const auto position = std::find(order.begin(), order.end(), at);
    const int from = position == order.end() ? 0 : static_cast<int>(position - order.begin());
    const int to = std::clamp(from + step, 0, static_cast<int>(order.size()) - 1);
    _keyboardValue = _segments[order[to]].value;
    update();
    KitAccessibility::tellFocusMoved(this);
}

void ZuSlidingSegmentedControl::pressKeyboardSegment()
{
    // As a click on that segment: a change is reported, then the tap.
    const QVariant value = _keyboardValue;
    QPointer<ZuSlidingSegmentedControl> alive(this);
    const auto onValueChanged = _onValueChanged;
    const auto onTap = _onTap;
    if (value != _groupValue && onValueChanged) {
        onValueChanged(value);
        if (!alive)
            return;
    }
    if (onTap)
        onTap();
}

void ZuSlidingSegmentedControl::paintKeyboardRing(QPainter &painter) const
{
    if (!_keys.showsFocus())
        return;
    const QRectF box = segmentRect(_keyboardValue);
    if (box.isEmpty())
        return;
    // On the segment's edge, clear of its label (a ring inset into the thumb would strike
    // through it); white over a dark thumb.
    if (_keyboardValue == _groupValue && qGray(_thumbColor) <= 160)
        kit::paintFocusRing(painter, box, thumbRadius, 0xFFFFFFFF);
    else
        kit::paintFocusRing(painter, box, thumbRadius);
}
