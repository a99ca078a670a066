#pragma once

// Window metrics that the desktop shell sets for the whole kit.
namespace kit {

// Logical pixels that popups keep clear at the bottom of the main window: 0 until the
// application has finished starting, then 30 (set by the shell on every rebuild of its content).
// The popup menu subtracts it when it places itself.
inline int menuBarHeight = 0;

} // namespace kit
