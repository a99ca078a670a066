#pragma once

#include "common/widgets/dialogs/ZuDialogButtons.h"

#include <QString>

class QWidget;

// The message dialogs the whole application shows over its window, as a person reads and
// answers them.
namespace MessageAnswers {

// The message on top; null when none.
ZuDialogButtons *topMessage();
// Its title; "" when none.
QString topMessageTitle();
// The message dialog titled `title` once it is on top; null when none came.
ZuDialogButtons *messageTitled(const QString &title);
// A click at the middle of `widget` (a failure when null).
void clickOn(QWidget *widget);
// Presses `result` and waits until the message is gone (its answer then handed over).
bool answer(ZuDialogButtons *message, ModalDialogActionResults result);

} // namespace MessageAnswers
