#pragma once

#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/modal/ModalDialogReturn.h"
#include "common/desktop/windows_manager/ModalRoute.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <memory>

// A screen dialog opened without waiting (tests, and callers that drive it themselves): its
// frame, its body, its route and the record it completes with. Frame and body are deleted
// some time after the route has ended; `result` stays valid for as long as it is held.
template <typename Form> struct ScreenDialog
{
    QPointer<CustomModalDialog> frame;
    QPointer<Form> form;
    QPointer<ModalRoute> route;
    std::shared_ptr<ModalDialogReturn> result = std::make_shared<ModalDialogReturn>();

    // True while the route is shown.
    bool isOpen() const { return route && !route->isPopped(); }
};

// Waits until the dialog's route has ended and gives its record (at once when it never
// opened).
template <typename Form> QCoro::Task<ModalDialogReturn> resultOf(ScreenDialog<Form> dialog)
{
    if (dialog.route && !dialog.route->isPopped())
        co_await dialog.route->completion();
    co_return *dialog.result;
}
