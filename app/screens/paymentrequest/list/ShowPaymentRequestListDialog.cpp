/*
 * Opens the payment request list as a page of the desktop shell and suspends until it closes. The
 * list reports its end through a callback that stores the result and pops the page; awaiting the
 * modal sequence then gives that result to the caller.
 */
#include "app/screens/paymentrequest/list/ShowPaymentRequestListDialog.h"

#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/modal/ModalDialogSequence.h"
#include "common/desktop/windows_manager/Pages.h"

#include <QPointer>

#include <memory>

QCoro::Task<ModalDialogReturn> ShowPaymentRequestListDialog(QWidget *context,
                                                            RequestStatus requestStatus)
{
    Q_UNUSED(context)
    ModalDialogSequence show(QStringLiteral("payment_request_list"));
    // The host's record of the selected request (the list's bar acts on the same one).
    auto selectedId = std::make_shared<qint64>(-1);
    // The list's pointer is needed inside a callback given to its own constructor, so a shared
    // holder is captured empty and filled just after construction.
    auto listRef = std::make_shared<QPointer<PaymentRequestList>>();
    auto *list = new PaymentRequestList(
        {.requestStatus = requestStatus,
         .isDialog = true,
         .onChangeData =
             [selectedId](const PaymentRequestModel &request) { *selectedId = request.Id; },
         .onClose =
             [&show, listRef](const ModalDialogReturn &result) {
                 // Recorded before the pop, so the result is in place when the page goes.
                 show.result = result;
                 Pages::pop(*listRef);
             }});
    *listRef = list;
    list->setFixedHeight(PaymentRequestList::dialogHeight);
    auto *frame = new CustomModalDialog(list, ModalDialogActionButtons::none, false, 900,
                                        {.height = 800,
                                         .title = QStringLiteral("Demandes de paiements"),
                                         .titleShadowOnScrollOnly = true,
                                         .bodyMargin = QMargins(0, 10, 0, 0)});
    // `show` must outlive the list's callback, which holds it by reference; this await keeps the
    // coroutine's frame alive meanwhile.
    co_return co_await show.run(frame);
}
