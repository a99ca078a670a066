/*
 * Presents the sliding control to assistive tools as a group with one child interface per segment.
 * The factory makes the group interface for the control; the group then makes segment interfaces
 * on demand and keeps their registered ids by position. A segment interface stores only the
 * control and an index, and reads value, label, rectangle and state from the control at each call,
 * so it follows changes of options without being rebuilt. A press goes back to the control through
 * pressSegment.
 */
#include "common/widgets/input/sliding/SlidingSegmentsAccessible.h"

#include "common/widgets/accessibility/PressAction.h"

#include "common/widgets/input/sliding/ZuSlidingSegmentedControl.h"

#include <QPointer>

namespace {

// One segment: a radio button with the segment's label, checked while selected, focused while
// it is the keyboard's segment.
class SegmentAccessible : public QAccessibleInterface, public PressAction
{
public:
    SegmentAccessible(ZuSlidingSegmentedControl *control, int index)
        : _control(control)
        , _index(index)
    {
    }

    // An interface outlives its segment when the control gets fewer segments, so the methods below
    // test this before they read from the control.
    bool isValid() const override { return _control && _index < _control->count(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        return _control ? _control->window()->windowHandle() : nullptr;
    }
    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation) const override
    {
        return {};
    }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(_control.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid() || kind != QAccessible::Name)
            return {};
        return _control->segmentLabel(value());
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // The control's rectangle is fractional and local; it is widened to whole pixels and then
        // moved to screen coordinates, which childAt of the group relies on.
        const QRect local = _control->segmentRect(value()).toAlignedRect();
        return QRect(_control->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::RadioButton; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.checkable = true;
        state.selectable = true;
        state.checked = state.selected = _control->groupValue() == value();
        state.focusable = true;
        state.focused = _control->hasFocus() && _control->keyboardValue() == value();
        state.invisible = !_control->isVisible();
        state.disabled = !_control->isEnabled();
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override { return actionCast(type); }

protected:
    void press() override
    {
        if (isValid() && _control->isEnabled())
            _control->pressSegment(value());
    }

private:
    // Looked up at each call, so the interface stands for whichever segment holds this position
    // now; a position past the end gives an invalid value.
    QVariant value() const { return _control->values().value(_index); }

    QPointer<ZuSlidingSegmentedControl> _control;
    int _index;
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    // The class name test is what makes the static_cast valid, as the factory is asked about
    // objects of other classes too.
    if (className == QLatin1String("ZuSlidingSegmentedControl") && object && object->isWidgetType())
        return new SlidingSegmentsAccessible(static_cast<ZuSlidingSegmentedControl *>(object));
    return nullptr;
}

} // namespace

SlidingSegmentsAccessible::SlidingSegmentsAccessible(ZuSlidingSegmentedControl *control)
    : QAccessibleWidget(control, QAccessible::Grouping)
{
}

SlidingSegmentsAccessible::~SlidingSegmentsAccessible()
{
    // Registration handed the segment interfaces to Qt's cache, so they are removed by id here and
    // not deleted directly.
    for (const QAccessible::Id id : std::as_const(_segments))
        QAccessible::deleteAccessibleInterface(id);
}

void SlidingSegmentsAccessible::installFactory()
{
    // The static initialiser runs once, so every control can call this from its constructor
    // without registering the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed)
}

ZuSlidingSegmentedControl *SlidingSegmentsAccessible::control() const
{
    return static_cast<ZuSlidingSegmentedControl *>(widget());
}

int SlidingSegmentsAccessible::childCount() const
{
    return control()->count();
}

QAccessibleInterface *SlidingSegmentsAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // An id of 0 means that no interface has been made for this position yet, as registered ids
    // are never 0.
    if (const QAccessible::Id id = _segments.value(index))
        return QAccessible::accessibleInterface(id);
    auto *segment = new SegmentAccessible(control(), index);
    _segments.insert(index, QAccessible::registerAccessibleInterface(segment));
    return segment;
}

int SlidingSegmentsAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // Only interfaces that child() has already made can be found; nothing is created here.
    for (auto at = _segments.cbegin(); at != _segments.cend(); ++at)
        if (QAccessible::accessibleInterface(at.value()) == child)
            return at.key();
    return -1;
}

QAccessibleInterface *SlidingSegmentsAccessible::focusChild() const
{
    if (!control()->hasFocus())
        return nullptr;
    // When the keyboard's value matches no segment, indexOf gives -1 and child() turns that into
    // null.
    return child(int(control()->values().indexOf(control()->keyboardValue())));
}

QAccessibleInterface *SlidingSegmentsAccessible::childAt(int x, int y) const
{
    // The point is in screen coordinates, as are the segment rectangles. Points on a separator or
    // outside the row may match no segment and give null.
    for (int i = 0; i < childCount(); ++i) {
        QAccessibleInterface *segment = child(i);
        if (segment->rect().contains(x, y))
            return segment;
    }
    return nullptr;
}
