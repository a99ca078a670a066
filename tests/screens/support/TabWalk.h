#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class DatasListView;
class PersonTyping;
class QWidget;

// Walking a screen with Tab as a keyboard user does.

// The control a focus widget belongs to: the date field holding it (its frame and its three
// boxes are one stop), else the widget itself.
QWidget *tabControlOf(QWidget *focus);
// Whether a pointer can act on `widget` (press it, pick from it): a button of any kind, an icon
// or a link with a press action, segments, a month grid, a data grid; whether it takes the focus
// or not.
bool isActionable(const QWidget *widget);
// The controls of `root` (itself included) that Tab should stop at: shown and enabled, either
// taking the focus by Tab (not a disabled field that only passes the focus on) or actionable,
// which a keyboard user must be able to press too. An icon inside a field that takes the focus
// is the field's (its keys reach it); so are the sort links of a list's header row, which stays
// out of the focus chain.
QList<QWidget *> tabControls(const QWidget *root);
// What names a control in a failure message: its class, its object name or text, where it is.
QString describeControl(const QWidget *control);
QStringList describeControls(const QList<QWidget *> &controls);

// From the control that holds the focus, presses Tab (Shift+Tab when `backwards`) `presses`
// times with the clock running between the keys; the controls reached, one per press.
QList<QWidget *> walkTab(PersonTyping &typing, int presses, bool backwards = false);

// Checks one cycle of Tab (and one of Shift+Tab), starting at the first control of
// `expected`: every control is reached exactly once before the focus comes back to the first;
// with `inOrder`, in the order of `expected` (backwards for Shift+Tab). Each stop counts only
// when the user can see it holds the focus (its picture with the focus differs from its picture
// without: a ring, a selection, a caret) or when it is listed in `acting` (a stop that acts
// without showing it). Failures are reported to the running test with `screen` in their text.
void expectTabCycle(PersonTyping &typing, const QString &screen, const QList<QWidget *> &expected,
                    bool inOrder = false, const QList<QWidget *> &acting = {});

// Checks that the keyboard reaches every icon and button of the grid's selected row: from the
// grid holding the focus, Right steps through them in order (the grid shows the one reached)
// and Left comes back to the row. Failures name `screen`.
void expectRowActionsReached(PersonTyping &typing, const QString &screen, DatasListView *grid);
