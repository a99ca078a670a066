#pragma once

class QWidget;

namespace kit {

// The first widget inside `root` (in the order of its children) that Tab stops at now: shown,
// enabled, taking the focus by Tab itself; null when there is none.
QWidget *firstTabStop(const QWidget *root);

// Gives the keyboard focus to `root`'s first Tab stop, so that a keyboard user always has
// somewhere to be once a screen replaced another. False when `root` has none.
bool focusFirstTabStop(QWidget *root);

// Whether the focus `focus` of the window `window` leaves the keyboard user nowhere: none, the
// window itself, or a widget that is hidden or that Tab never stops at.
bool focusIsLost(const QWidget *window, const QWidget *focus);

} // namespace kit
