/*
 * Shows the invoice list in a modal frame, waits for it to end, and reads the picked invoice back
 * out of the result. The list reports its ending through onReturn, which stores the result in the
 * dialog sequence before popping the route the coroutine is waiting on. The caller then hands the
 * result to chosenInvoice.
 */
#include "app/screens/invoice/ShowQuarvoComptaAccountingDocumentListDialog.h"

#include "app/screens/invoice/QuarvoComptaAccountingDocumentList.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/modal/ModalDialogSequence.h"
#include "common/desktop/windows_manager/Pages.h"

#include <QPointer>

#include <memory>

QCoro::Task<ModalDialogReturn>
ShowQuarvoComptaAccountingDocumentListDialog(QWidget *context, InvoiceListDialogOptions options)
{
    Q_UNUSED(context)
    // Not registered: the shell's menus stay as they are while it is open.
    ModalDialogSequence show;
    // The list ends the dialog once; a second press before the route has gone does nothing.
    auto listRef = std::make_shared<QPointer<QuarvoComptaAccountingDocumentList>>();
    auto ended = std::make_shared<bool>(false);
    // The callback is built before the list it must pop exists, so it reaches it through listRef,
    // filled just below. It holds show by reference, which relies on show living in the
    // coroutine's frame until run() completes.
    auto *list = new QuarvoComptaAccountingDocumentList(
        {.excludeInvoiceIdList = options.excludeInvoiceIdList,
         .idCustomer = options.idCustomer,
         .selectDialog = options.selectDialog,
         .onReturn = [&show, listRef, ended](const ModalDialogReturn &result) {
             if (*ended)
                 return;
             *ended = true;
             show.result = result;
             Pages::pop(*listRef);
         }});
    *listRef = list;
    list->setFixedHeight(QuarvoComptaAccountingDocumentList::listHeight);
    auto *frame = new CustomModalDialog(
        list, ModalDialogActionButtons::none, false, options.width,
        {.height = QuarvoComptaAccountingDocumentList::listHeight,
         .title = options.title.isEmpty() ? QStringLiteral("Liste des factures") : options.title,
         .titleShadowOnScrollOnly = true,
         .bodyMargin = QMargins(0, 10, 0, 0)});
    co_return co_await show.run(frame);
}

std::optional<QuarvoComptaAccountingDocumentModel> chosenInvoice(const ModalDialogReturn &result)
{
    if (!result.ok() || !result.datas.canConvert<QuarvoComptaAccountingDocumentModel>())
        return std::nullopt;
    const auto invoice = result.datas.value<QuarvoComptaAccountingDocumentModel>();
    // An ok result may still carry a record without an id; -1 counts as no choice.
    if (invoice.Id == -1)
        return std::nullopt;
    return invoice;
}
