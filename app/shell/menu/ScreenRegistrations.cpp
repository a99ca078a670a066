// The screens reachable from the main menu and the buttons bar. Each screen adds one line:
//     ScreenActions::set(ScreenAction::settings, &ShowSettingDialog);
// with an opener taking the context (QPointer<QWidget>, the main window) and giving a
// QCoro::Task<void> that completes when the screen is done.

#include "app/shell/menu/ScreenActions.h"

#include "app/screens/invoice/ShowQuarvoComptaAccountingDocumentListDialog.h"
#include "app/screens/paymentrequest/list/ShowPaymentRequestListDialog.h"

void registerScreens()
{
    ScreenActions::set(ScreenAction::paymentRequestList,
                       [](QPointer<QWidget> context) -> QCoro::Task<void> {
                           const RequestStatus prepared = RequestStatus::prepare;
                           co_await ShowPaymentRequestListDialog(context, prepared);
                       });
    ScreenActions::set(ScreenAction::invoiceList,
                       [](QPointer<QWidget> context) -> QCoro::Task<void> {
                           const InvoiceListDialogOptions browse;
                           co_await ShowQuarvoComptaAccountingDocumentListDialog(context, browse);
                       });
}
