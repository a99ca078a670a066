#pragma once

class QWidget;

// How the dialogs and the window they block are described to assistive technologies (screen
// readers, voice control): a route is a modal dialog named after its title; the application's
// root window reports itself disabled while a dialog blocks it (RouteBarrier), and tells when
// that changes. Installed once with the application's root; UI thread only.
namespace DialogAccessibility {

// Installs the descriptions (once) and gives `root`, the application's root window, its own: a
// description the toolkit made of it before is replaced.
void install(QWidget *root);

} // namespace DialogAccessibility
