#pragma once

#include <QCoroTask>

class QWidget;

// The refusal of an action that would write the application's own file once that file was
// found damaged (OwnDatabaseDamage): the user reads the damaged-file notice, and nothing is
// written.
namespace OwnDatabaseRefusal {

// True when the own file was found damaged, after the notice was shown over `context` (the
// caller then does nothing); false at once otherwise.
QCoro::Task<bool> refused(QWidget *context);

} // namespace OwnDatabaseRefusal
