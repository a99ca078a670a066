#include "app/screens/paymentrequest/edit/ShowPaymentRequestEdit.h"

#include "app/screens/common/OwnDatabaseRefusal.h"
#include "app/screens/paymentrequest/edit/PaymentRequestEdit.h"
#include "app/screens/paymentrequest/edit/PaymentRequestEditCustomForm.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/modal/ModalDialogSequence.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/dialogs/Dialogs.h"

#include <QPointer>

#include <memory>

QCoro::Task<ModalDialogReturn> ShowPaymentRequestEdit(QWidget *context, PaymentRequestEditArgs args)
{
    ModalDialogSequence show(QStringLiteral("payment_request_edit"));
    QPointer<QWidget> caller(context);
    auto edit = std::make_shared<PaymentRequestEdit>(std::move(args.customerDatas),
                                                     std::move(args.invoiceDatas));
    edit->load(args.requestDatas);
    if (context && !caller)
        co_return show.result;

    // The form may report a last change (a field left) after the sequence has ended.
    auto frame = std::make_shared<QPointer<CustomModalDialog>>();
    QPointer<PaymentRequestEditCustomForm> form =
        new PaymentRequestEditCustomForm(edit, [edit, frame](const PaymentRequestModel &) {
            edit->judgeAgain();
            if (*frame)
                Pages::rebuildAllChildren(*frame);
        });
    *frame = new CustomModalDialog(
        form.data(), ModalDialogActionButtons::okcancel, false, 800,
        {.height = 800,
         .title = QStringLiteral("Préparation d'une demande de paiement"),
         .titleShadowOnScrollOnly = true,
         .bodyMargin = QMargins(10, 10, 10, 0),
         .onResultAsync = [&show, edit, frame, form](ModalDialogReturn pressed) -> QCoro::Task<> {
             ModalDialogReturn result = pressed;
             if (pressed.ok()) {
                 // OK takes no focus: a date still being typed is ended first.
                 if (form)
                     form->finishTyping();
                 edit->checkMode = true;
                 if (!edit->check()) {
                     // The flagged fields show their error; the dialog stays open, the
                     // keyboard (and a screen reader with it) on the first of them.
                     if (form)
                         form->focusFirstError();
                     Pages::rebuildAllChildren(*frame);
                     co_return;
                 }
                 // The accounting file is read off the interface thread first.
                 const bool current = co_await edit->readInvoice();
                 if (!current || !*frame)
                     co_return;
                 // A damaged own file is not written: the notice says so, the dialog stays.
                 const bool damaged = co_await OwnDatabaseRefusal::refused(*frame);
                 if (damaged || !*frame)
                     co_return;
                 const qint64 id = edit->save();
                 if (id == -1) {
                     const ShowInformationOptions refused{
                         .messageText = edit->saveError,
                         .title = QStringLiteral("Enregistrement impossible"),
                         .type = dialogInformations::error};
                     const QPointer<QWidget> dialog(*frame);
                     co_await Dialogs::showInformation(dialog, refused);
                     // Sent or deleted meanwhile: the dialog has nothing left to save.
                     if (edit->noLongerPrepared && *frame)
                         Pages::pop(*frame);
                     co_return;
                 }
                 result.id = int(id);
             }
             // Kept only when the dialog closes: a refused OK leaves the default record.
             show.result = result;
             if (*frame)
                 Pages::pop(*frame);
         }});
    co_return co_await show.run(*frame);
}
