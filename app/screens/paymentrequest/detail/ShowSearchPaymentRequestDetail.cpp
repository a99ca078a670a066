/*
 * Shows the detail form in a modal dialog with a single close action and completes when that
 * dialog is done. The form's height depends on the frame's width, so the order is form, frame,
 * height, then run.
 */
#include "app/screens/paymentrequest/detail/ShowSearchPaymentRequestDetail.h"

#include "app/screens/paymentrequest/detail/SearchPaymentRequestDetailForm.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/modal/ModalDialogSequence.h"
#include "common/desktop/windows_manager/Pages.h"

QCoro::Task<ModalDialogReturn>
ShowSearchPaymentRequestDetail(QWidget *context, CustomerModel customer, SearchModel entry)
{
    Q_UNUSED(context)
    ModalDialogSequence show(QStringLiteral("payment_request_detail"));
    auto *form = new SearchPaymentRequestDetailForm(std::move(customer), std::move(entry));
    auto *frame = new CustomModalDialog(
        form, ModalDialogActionButtons::close, false, 500,
        {.title = QStringLiteral("Détail de la demande de paiement"),
         .titleShadow = false,
         .bodyMargin = QMargins(10, 10, 10, 0),
         .bottomBarShadow = false,
         // Whatever the button, the result stays the close record.
         .onResult = [form](const ModalDialogReturn &) { Pages::pop(form); }});
    const QMargins margin = frame->options().bodyMargin;
    // The margins are taken off first, as the form only gets the body's width: a dialog 500 wide
    // leaves 500 - 10 - 10 = 480.
    form->fitWidth(qRound(frame->dialogSize().width()) - margin.left() - margin.right());
    // `show` lives in the coroutine's frame, so it lasts until the awaited dialog has ended.
    co_return co_await show.run(frame);
}
