#pragma once

#include <QAccessibleWidget>
#include <QHash>

class ZuSlidingSegmentedControl;

// The sliding segmented control as assistive tools see it: a group (named by the control's
// accessible name) whose children are its segments, each a radio button named by its label,
// checked while it is the selected one, whose press action chooses it; the keyboard's segment
// is the focused one while the control has the focus. The contents the control paints stay out
// of the tree.
class SlidingSegmentsAccessible : public QAccessibleWidget
{
public:
    explicit SlidingSegmentsAccessible(ZuSlidingSegmentedControl *control);
    ~SlidingSegmentsAccessible() override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    // Registers the interface with Qt's accessibility, once for the run.
    static void installFactory();

private:
    ZuSlidingSegmentedControl *control() const;

    // The segments' interfaces by position, made when first asked for.
    mutable QHash<int, QAccessible::Id> _segments;
};
