#pragma once

class QWidget;

// What the window manager is told of the application's dialogs, which are modal by the
// application's own barrier rather than by the toolkit's modality (see RouteBarrier), and what
// the desktop can show of them.
namespace ModalWindowHints {

// Marks `window`, a top-level dialog not shown yet, as a modal dialog of the window it belongs
// to (its parent): the window manager keeps it above that window and, when it closes, hands the
// activation back to it rather than to another program. On X11 this is the dialog's
// _NET_WM_STATE_MODAL (the toolkit sets its transient owner); elsewhere the owner relationship
// already does it.
void markModal(QWidget *window);

// Whether the desktop composes translucent windows over what lies under them: false on an X11
// display without a compositing manager, where a translucent window shows black.
bool composesTranslucentWindows();

} // namespace ModalWindowHints
