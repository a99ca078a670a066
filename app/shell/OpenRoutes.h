#pragma once

// Closes every dialog shown above the main window ("close the open routes"), before the menu
// or the buttons bar opens another screen.
void closeOpenRoutes();
