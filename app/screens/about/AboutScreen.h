#pragma once

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

// The opener of the "?" menu's "about" entry: prepares the update check with the
// application's identity and services (its settings read once from the secure store), then
// shows the about box with the start-up flags.
namespace AboutScreen {

QCoro::Task<void> open(QPointer<QWidget> context);
// Back to a fresh run: the update settings are read again and the check's result forgotten.
void reset();

} // namespace AboutScreen
