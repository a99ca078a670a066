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

} // namespace kit
