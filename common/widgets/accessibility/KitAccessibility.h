#pragma once

class QWidget;

// How the kit's painted controls are described to assistive technologies (screen readers,
// voice control), through Qt's accessibility: each with the role a user expects and the name
// it shows.
//
// - buttons (ZuIconButton, ModalButton, DialogButton, ImageButton, a pressable ZuIcon or
//   ZuText): a button named by its caption, else by its tooltip; disabled while it ignores
//   presses; its press action presses it as Space does;
// - ZuSwitch: a check box, checked while on, named by accessibleName() (its owner's caption);
// - the combo box's anchor and the date field: a combo box named by the field's caption (the
//   text boxes of a field take that caption too: DecoratedField); the combo box's value, as its
//   value and as a read-only text, is the text it shows;
// - a ZuText that cannot be pressed: a label holding its text;
// - ZuNotice: a notification named by its text, which screen readers read as it shows;
// - the data grid (DatasListView) and the popup menu's rows (zuMenuList): a list whose items
//   are its rows (RowsAccessible).
//
// Qt keeps the first description it makes of an object: install() runs before any of these
// controls is described (their constructors call it). UI thread only.
namespace KitAccessibility {

// Registers the descriptions with Qt, once for the run.
void install();

// Tells assistive technologies that the keyboard's place inside `control` (a grid's row or one
// of its buttons, a menu's highlighted row) moved.
void tellFocusMoved(QWidget *control);
// The same, once the current event is over: Qt tells a widget that takes the keyboard focus
// after its focusInEvent, so a place told from there would be followed by the control itself.
void tellFocusMovedAfterFocusIn(QWidget *control);

// Tells assistive technologies that the value `control` shows changed to `value`.
void tellValueChanged(QWidget *control, const QString &value);

} // namespace KitAccessibility
