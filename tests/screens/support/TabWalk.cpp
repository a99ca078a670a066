/*
 * Checks that the controls of a screen can be reached and used from the keyboard. tabControls()
 * derives from the widget tree which controls should be reached, walkTab() records where key
 * presses lead, and expectTabCycle() compares an expected list with the walk in both directions,
 * including whether the focus can be seen. These three turn a widget into the control that stands
 * for it through tabControlOf(), so their lists can be compared by pointer.
 * expectRowActionsReached() covers the arrow keys inside the selected row of a grid.
 */
#include "tests/screens/support/TabWalk.h"

#include "common/desktop/modal/ModalButtonRow.h"
#include "common/widgets/calendar/MonthCalendar.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/display/ImageButton.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/date/ZuInputDateDesktopPicker.h"
#include "common/widgets/input/field/DecoratedField.h"
#include "common/widgets/input/field/FocusRelay.h"
#include "common/widgets/input/sliding/ZuSlidingSegmentedControl.h"
#include "tests/support/PersonTyping.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

// Climbs from the focused widget: a part of a date picker counts as the picker, another widget
// stands for itself, and null stays null.
QWidget *tabControlOf(QWidget *focus)
{
    for (QWidget *w = focus; w; w = w->parentWidget()) {
        if (auto *date = qobject_cast<ZuInputDateDesktopPicker *>(w))
            return date;
    }
    return focus;
}

// The first type that matches decides, so a disabled icon button returns false without reaching
// the later tests. The types in the last group count whatever their state; tabControls() has
// dropped hidden and disabled widgets before it asks.
bool isActionable(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const ZuIconButton *>(widget))
        return button->options().enabled && button->options().visible;
    if (const auto *icon = qobject_cast<const ZuIcon *>(widget))
        return icon->isPressable();
    if (const auto *text = qobject_cast<const ZuText *>(widget)) {
        const ZuText::Options &o = text->options();
        return o.visible && o.enable && o.link && o.onPressed;
    }
    if (const auto *segments = qobject_cast<const ZuSlidingSegmentedControl *>(widget))
        return segments->count() > 0;
    return qobject_cast<const ModalButton *>(widget) ||
           qobject_cast<const DialogButton *>(widget) ||
           qobject_cast<const ImageButton *>(widget) ||
           qobject_cast<const MonthCalendar *>(widget) ||
           qobject_cast<const DatasListView *>(widget);
}

namespace {

// A widget that takes the focus by Tab itself.
bool takesTab(const QWidget *w)
{
    // A widget with a focus proxy hands the focus on, and one inside a focus relay is left to the
    // relay, so neither is a stop of its own whatever its focus policy.
    return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && !isInsideFocusRelay(w);
}

// An actionable widget that a control around it answers for: an icon inside a control that
// takes the focus (a drop-down's anchor), an icon of a field that takes the focus (its keys
// open what the icon opens).
bool answeredByItsControl(const QWidget *w)
{
    // The climb ends at the first ancestor that takes Tab, the first DecoratedField or the window.
    // A field settles the answer, so nothing above it is asked.
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (takesTab(p))
            return true;
        // The field does not take Tab itself here, so another part of it must. A line edit that
        // takes Tab answers for the icon beside it.
        if (qobject_cast<const DecoratedField *>(p)) {
            for (const QWidget *child : p->findChildren<QWidget *>()) {
                if (child != w && takesTab(child))
                    return true;
            }
            return false;
        }
    }
    return false;
}

} // namespace

// The result follows findChildren(), with the root first, and not the tab chain. A list passed to
// expectTabCycle() with `inOrder` set must be in tab order.
QList<QWidget *> tabControls(const QWidget *root)
{
    QList<QWidget *> controls;
    const auto take = [&](QWidget *w) {
        if (!w->isVisible() || !w->isEnabled())
            return;
        const bool stop = takesTab(w);
        // Lets in controls that can be acted on although Tab does not stop at them, so that
        // expectTabCycle() reports them as never reached. A pressable icon standing alone without
        // a focus policy is listed; the same icon in a field whose line edit takes Tab is left
        // out.
        const bool mustBeReached =
            isActionable(w) && !isInsideFocusRelay(w) && !(!stop && answeredByItsControl(w));
        if (!stop && !mustBeReached)
            return;
        QWidget *control = tabControlOf(w);
        if (!controls.contains(control))
            controls << control;
    };
    // The date fields' boxes show only while the field is edited: the field stands for them.
    QList<QWidget *> candidates{const_cast<QWidget *>(root)};
    candidates << root->findChildren<QWidget *>();
    for (QWidget *w : std::as_const(candidates)) {
        if (qobject_cast<ZuInputDateDesktopPicker *>(tabControlOf(w)) && tabControlOf(w) != w)
            continue;
        take(w);
    }
    return controls;
}

// Gives the class name, then the object name and the label where there are any, then the position,
// as in: QLineEdit#city "Town" at 12,40. A null control gives "(none)", so a walk that lost the
// focus can still be described.
QString describeControl(const QWidget *control)
{
    if (!control)
        return QStringLiteral("(none)");
    QString text = QString::fromLatin1(control->metaObject()->className());
    QString label;
    if (const auto *field = qobject_cast<const DecoratedField *>(control))
        label = field->decoration().labelText.value_or(QString());
    if (label.isEmpty()) {
        // The nearest field around the control that has a label gives it; a field without one is
        // passed over for one further out.
        for (const QWidget *w = control; w && label.isEmpty(); w = w->parentWidget()) {
            if (const auto *field = qobject_cast<const DecoratedField *>(w))
                label = field->decoration().labelText.value_or(QString());
        }
    }
    // With no field label, the control's own text is used by type; a caption found inside it is
    // the last resort.
    if (label.isEmpty()) {
        if (const auto *edit = qobject_cast<const QLineEdit *>(control))
            label = edit->placeholderText();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(control))
            label = button->text();
        else if (const auto *text = qobject_cast<const ZuText *>(control))
            label = text->text();
        else if (const auto *modal = qobject_cast<const ModalButton *>(control))
            label = modal->caption();
        else if (const auto *dialog = qobject_cast<const DialogButton *>(control))
            label = dialog->caption();
        else if (const auto *icon = qobject_cast<const ZuIcon *>(control))
            label = icon->options().tooltip;
        else if (auto *caption = control->findChild<ZuText *>())
            label = caption->text();
    }
    if (!control->objectName().isEmpty())
        text += QLatin1Char('#') + control->objectName();
    if (!label.isEmpty())
        text += QStringLiteral(" \"") + label + QLatin1Char('"');
    // Relative to the window, which tells apart two controls with the same class and label.
    const QPoint at = control->mapTo(control->window(), QPoint(0, 0));
    return text + QStringLiteral(" at %1,%2").arg(at.x()).arg(at.y());
}

QStringList describeControls(const QList<QWidget *> &controls)
{
    QStringList texts;
    for (const QWidget *control : controls)
        texts << describeControl(control);
    return texts;
}

// Returns one entry for each press, repeats included, so the caller can see a focus that did not
// move.
QList<QWidget *> walkTab(PersonTyping &typing, int presses, bool backwards)
{
    QList<QWidget *> reached;
    for (int i = 0; i < presses; ++i) {
        if (backwards)
            typing.press(Qt::Key_Backtab, Qt::ShiftModifier);
        else
            typing.press(Qt::Key_Tab);
        // A date field hands the focus to its day box a moment after it gained it.
        typing.wait(ZuInputDateDesktopPicker::focusDelayMs);
        reached << tabControlOf(PersonTyping::target());
    }
    return reached;
}

namespace {

// Pictures of each control of a walk with and without the focus: the one reached is taken
// right after the Tab that reached it, the one left right after the Tab that left it. A field's
// part (a drop-down's anchor) is seen with its field, whose frame shows the focus.
class FocusPictures
{
public:
    // The climb does not stop at the first field, so the outermost one within the window is
    // grabbed, while the picture is filed under the control itself. A later picture of the same
    // control in the same state replaces the earlier one.
    void take(QWidget *control, bool focused)
    {
        if (!control)
            return;
        QWidget *shown = control;
        for (QWidget *w = control; w && !w->isWindow(); w = w->parentWidget()) {
            if (qobject_cast<DecoratedField *>(w))
                shown = w;
        }
        (focused ? _with : _without)[control] = shown->grab().toImage();
    }
    // The controls whose two pictures are both known and the same.
    QList<QWidget *> unchanged(const QList<QWidget *> &controls) const
    {
        QList<QWidget *> same;
        for (QWidget *control : controls) {
            // A control that lacks one of the pictures is not judged here; one that was never
            // reached has no picture with the focus and is reported as missing instead.
            if (_with.contains(control) && _without.contains(control) &&
                _with.value(control) == _without.value(control))
                same << control;
        }
        return same;
    }

private:
    QHash<QWidget *, QImage> _with;
    QHash<QWidget *, QImage> _without;
};

} // namespace

// Starts at the first expected control and presses the key as often as there are controls, which
// must visit the others and end where it began. Controls in `acting` are excused from the
// visible-focus check but must still be reached. The widgets must outlive the call, as they are
// held by plain pointers.
void expectTabCycle(PersonTyping &typing, const QString &screen, const QList<QWidget *> &expected,
                    bool inOrder, const QList<QWidget *> &acting)
{
    ASSERT_FALSE(expected.isEmpty()) << screen.toStdString();
    QWidget *first = expected.first();
    const qsizetype count = expected.size();
    for (const bool backwards : {false, true}) {
        const std::string way = screen.toStdString() + (backwards ? ", Shift+Tab" : ", Tab");
        // Gives the reason a real Tab or Shift+Tab would carry, since a widget may treat it
        // differently from other ways of gaining the focus.
        first->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        typing.wait(ZuInputDateDesktopPicker::focusDelayMs);
        // Without the right start, the results below would mean nothing, so the function ends
        // here, with the other direction not tried.
        ASSERT_EQ(tabControlOf(PersonTyping::target()), first)
            << way << ": the walk cannot start at " << describeControl(first).toStdString();
        FocusPictures pictures;
        pictures.take(first, true);
        QList<QWidget *> reached;
        QWidget *left = first;
        for (int i = 0; i < count; ++i) {
            reached << walkTab(typing, 1, backwards);
            // The first control gets its picture without the focus in the first step; the last
            // press should bring the focus back to it.
            pictures.take(left, false);
            pictures.take(reached.last(), true);
            left = reached.last();
        }
        QList<QWidget *> unseen;
        for (QWidget *control : pictures.unchanged(expected)) {
            if (!acting.contains(control))
                unseen << control;
        }
        EXPECT_TRUE(unseen.isEmpty())
            << way << ": the focus on these shows nothing (no ring, no selection): "
            << describeControls(unseen).join(QStringLiteral("; ")).toStdString();
        const std::string shown =
            describeControls(reached).join(QStringLiteral("; ")).toStdString();
        QList<QWidget *> missing;
        for (QWidget *control : expected) {
            if (!reached.contains(control))
                missing << control;
        }
        QList<QWidget *> twice;
        // Goes through what was reached, so a control absent from `expected` is reported too if it
        // came up twice.
        for (QWidget *control : reached) {
            if (reached.count(control) > 1 && !twice.contains(control))
                twice << control;
        }
        EXPECT_TRUE(missing.isEmpty())
            << way << ": never reached: "
            << describeControls(missing).join(QStringLiteral("; ")).toStdString()
            << "\n  reached: " << shown;
        EXPECT_TRUE(twice.isEmpty())
            << way << ": reached more than once in a cycle: "
            << describeControls(twice).join(QStringLiteral("; ")).toStdString()
            << "\n  reached: " << shown;
        EXPECT_EQ(reached.value(count - 1), first)
            << way << ": the cycle does not come back to " << describeControl(first).toStdString()
            << "\n  reached: " << shown;
        if (!inOrder)
            continue;
        // The order of `expected` from the control after the first, round to the first.
        QList<QWidget *> order;
        // With three controls, i = 1, 2, 3 gives the indexes 1, 2, 0 forwards and 2, 1, 0
        // backwards, so both orders end at the first control.
        for (qsizetype i = 1; i <= count; ++i)
            order << expected[(backwards ? count - i : i) % count];
        // Compared as descriptions rather than pointers, so that a failure prints names and
        // positions.
        EXPECT_EQ(describeControls(reached), describeControls(order)) << way << ": out of order";
    }
}

// Needs a grid with a selected row. Each Right must move to the next of the row's actions, and as
// many presses of Left must leave no part chosen: three actions take three of each. For a row
// without actions no key is sent, and only the closing checks apply.
void expectRowActionsReached(PersonTyping &typing, const QString &screen, DatasListView *grid)
{
    const std::string name = screen.toStdString();
    ASSERT_NE(grid, nullptr) << name;
    ASSERT_GE(grid->selectedIndex(), 0) << name << ": no row selected";
    grid->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(grid->hasFocus()) << name;
    const std::vector<CellPartRef> actions = grid->rowActions(grid->selectedIndex());
    for (std::size_t at = 0; at < actions.size(); ++at) {
        typing.press(Qt::Key_Right);
        EXPECT_EQ(grid->keyboardPart(), actions[at])
            << name << ": Right does not reach the row's action " << at;
    }
    for (std::size_t at = 0; at < actions.size(); ++at)
        typing.press(Qt::Key_Left);
    EXPECT_FALSE(grid->keyboardPart().isValid()) << name << ": Left does not come back to the row";
    // The arrow keys must move within the grid and not carry the focus out of it.
    EXPECT_TRUE(grid->hasFocus()) << name;
}
