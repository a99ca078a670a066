/*
 * Opens a modal frame as a route and, in run, waits for it to finish before handing back the
 * result.
 */
#include "common/desktop/modal/ModalDialogSequence.h"

#include "common/desktop/modal/CustomModalDialog.h"

ModalDialogSequence::ModalDialogSequence(QString windowId, WindowsManager &registry)
    : _entry(std::move(windowId), registry)
{
}

ModalRoute *ModalDialogSequence::open(CustomModalDialog *frame, ModalRouteOptions options)
{
    _route = ModalRoute::push(frame, options);
    return _route;
}

QCoro::Task<ModalDialogReturn> ModalDialogSequence::run(CustomModalDialog *frame,
                                                        ModalRouteOptions options)
{
    ModalRoute *route = open(frame, options);
    // The result is read only after this wait, so the sequence object must outlive it.
    co_await route->completion();
    co_return result;
}
