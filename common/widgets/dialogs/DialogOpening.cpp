/*
 * Joins a dialog body, its modal route and one shared answer, which the body's callback fills and
 * the route's end hands on.
 */
#include "common/widgets/dialogs/DialogOpening.h"

#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/widgets/gfx/gfxColor.h"

MessageDialog
openMessageDialog(const std::function<ZuDialogButtons *(ZuDialogButtons::ResultCallback)> &make,
                  bool dismissible, Dialogs::AnswerCallback onAnswer)
{
    // Shared by the body's callback, the popped handler and the returned handle, so it outlives
    // the body and the route.
    auto answer = std::make_shared<dialogReturn>();
    ZuDialogButtons *body = make([answer](const dialogReturn &r) { *answer = r; });
    ModalRoute *route = ModalRoute::push(body, {.barrierColor = zuColors::barrierColor(),
                                                .barrierDismissible = dismissible,
                                                .insets = QMargins(30, 24, 30, 24)});
    // Runs for a dismissal too, then with the default answer.
    if (onAnswer) {
        QObject::connect(route, &ModalRoute::popped, route,
                         [answer, onAnswer] { onAnswer(*answer); });
    }
    return {body, route, answer};
}
