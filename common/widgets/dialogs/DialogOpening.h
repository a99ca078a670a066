#pragma once

#include "common/widgets/dialogs/Dialogs.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"

#include <functional>

// Opens a message dialog body (made by `make` around the given result callback) in a modal
// route over the barrier 0x0F000000, at least 30 px from the window's sides. The answer starts
// as the default one and is replaced by the one the body delivers; `onAnswer` receives it when
// the route ends.
MessageDialog
openMessageDialog(const std::function<ZuDialogButtons *(ZuDialogButtons::ResultCallback)> &make,
                  bool dismissible, Dialogs::AnswerCallback onAnswer);
