#pragma once

#include <QList>

class QWidget;

// Focus traversal groups: Tab and Backtab from a widget inside a group visit every focusable
// widget of the group before the focus leaves it. Inside a group the window's tab order is
// kept, with each nested group visited as one block where its first widget stands.
namespace kit {

void setFocusGroup(QWidget *scope, bool on);
bool isFocusGroup(const QWidget *widget);

// The widgets Tab visits inside `scope`, in order (nested groups kept together).
QList<QWidget *> focusGroupOrder(const QWidget *scope);

// Moves the focus of `scope`'s window one step as Tab (`next`) or Backtab does, keeping it in
// `scope` until its last (first) widget is passed. Returns false, moving nothing, when the
// window's focus widget is not inside `scope`.
bool moveFocusInGroup(QWidget *scope, bool next);

// Sets the Tab order of `controls`, in the order given. A control that takes the focus through
// widgets of its own (line edits, the boxes of a date field, shown or not) keeps them
// together in their own order: QWidget::setTabOrder alone ignores a control that takes no
// focus itself and moves only the widget it is given.
void setTabChain(const QList<QWidget *> &controls);

// The field a form opens on, the same at every opening: the dialog that shows `form` gives it
// the keyboard once the form is shown and laid out. `field` may change as the form decides
// (a registered customer opens on another field).
void setFirstField(QWidget *form, QWidget *field);
// The first field named inside `content` (itself included), null when none is.
QWidget *firstFieldIn(const QWidget *content);

} // namespace kit
