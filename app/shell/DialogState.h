#pragma once

#include <QWidget>

// What the shell reads of the dialog registry and the dialog-shown flag.
namespace DialogState {

// The nine dialog identifiers, in the order they are registered at start-up.
inline constexpr const char *identifiers[] = {
    "about",
    "setting",
    "urssaf_login",
    "customer_list",
    "customer_edit",
    "payment_request_list",
    "payment_request_edit",
    "payment_request_detail",
    "payment_request_search",
};

// Registers the nine identifiers with the dialog registry.
void registerIdentifiers();
// A registered dialog is open.
bool registeredDialogOpen();
// Whether a dialog opened or closed since the last call; clears that mark.
bool takeRegistryChange();
// A modal dialog is shown over the main window (the frame's dialog-shown flag).
bool dialogShown(const QWidget *context);

} // namespace DialogState
