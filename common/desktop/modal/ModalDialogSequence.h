#pragma once

#include "common/desktop/modal/ModalDialogReturn.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/WindowsManager.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

class CustomModalDialog;

// The show sequence every business dialog built on `CustomModalDialog` follows, as one object
// living in the `Show…` coroutine:
//
//     QCoro::Task<ModalDialogReturn> ShowSomething(QWidget *context)
//     {
//         ModalDialogSequence show(QStringLiteral("customer_edit")); // entry opened
//         QPointer<QWidget> caller(context);
//         co_await loadTheData();
//         if (!caller)
//             co_return show.result;                                // skipped: entry closed
//         auto *form = new SomethingForm(...);
//         auto *frame = new CustomModalDialog(form, ModalDialogActionButtons::okcancel, false,
//             600, {.title = ..., .onResult = [&show, form](const ModalDialogReturn &r) {
//                 show.result = r;
//                 if (r.ok() && !form->check()) {
//                     Pages::rebuildAllChildren(form);             // stays open, entry too
//                     return;
//                 }
//                 ...;
//                 Pages::pop(form);
//             }});
//         co_return co_await show.run(frame);                      // entry closed after
//     }
//
// The registry entry stays open for as long as the sequence lives, so it closes when the
// dialog has really closed, or on any other way out (skipped, failed load, exception).
class ModalDialogSequence
{
public:
    // An empty identifier: a dialog that is not registered.
    explicit ModalDialogSequence(QString windowId = {},
                                 WindowsManager &registry = WindowsManager::instance());
    ModalDialogSequence(const ModalDialogSequence &) = delete;
    ModalDialogSequence &operator=(const ModalDialogSequence &) = delete;

    // The record to return: close, visibility true, text "", id -1 until a handler replaces it.
    ModalDialogReturn result;

    // Opens the frame in a modal route over the main window (barrier 0x0F000000 that a click
    // does not dismiss unless the options say so) without waiting; the route is returned.
    ModalRoute *open(CustomModalDialog *frame, ModalRouteOptions options = {});
    // Opens the frame and completes with `result` once the route has ended.
    QCoro::Task<ModalDialogReturn> run(CustomModalDialog *frame, ModalRouteOptions options = {});

    ModalRoute *route() const { return _route; }

private:
    OpenWindowGuard _entry;
    QPointer<ModalRoute> _route;
};
