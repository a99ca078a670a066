#pragma once

#include <QPointer>
#include <QWidget>

// Where the outcome of a road that called URSSAF is told: over the screen that started it while
// that screen lives, else over the application's window. Whatever URSSAF answered is told while
// the application is open, also when the list that started the road was closed meanwhile.
namespace OutcomeWindow {

// The window to tell an outcome over now; null only when the application has no window.
QPointer<QWidget> over(const QPointer<QWidget> &starter);

} // namespace OutcomeWindow
