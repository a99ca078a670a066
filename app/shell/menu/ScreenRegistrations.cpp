// The screens reachable from the main menu and the buttons bar. Each screen adds one line:
//     ScreenActions::set(ScreenAction::settings, &ShowSettingDialog);
// with an opener taking the context (QPointer<QWidget>, the main window) and giving a
// QCoro::Task<void> that completes when the screen is done.

#include "app/shell/menu/ScreenActions.h"

#include "app/screens/about/AboutScreen.h"
#include "app/screens/backup/DatabaseScreens.h"
#include "app/screens/customer/list/ShowQuarvoComptaCustomerListDialog.h"
#include "app/screens/dashboard/MainView.h"
#include "app/screens/invoice/ShowQuarvoComptaAccountingDocumentListDialog.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "app/screens/paymentrequest/list/ShowPaymentRequestListDialog.h"
#include "app/screens/search/ShowAtpSearchDialog.h"
#include "app/screens/settings/ShowSettingDialog.h"
#include "app/screens/urssaf_login/ShowUrssafLoginEditDialog.h"
#include "app/shell/HomeView.h"

namespace {

QCoro::Task<void> settings(QPointer<QWidget> context)
{
    co_await ShowSettingDialog(context);
}

QCoro::Task<void> urssafLogin(QPointer<QWidget> context)
{
    co_await ShowUrssafLoginEditDialog(context);
}

// "Inscrire vos clients" and the "Clients" button: the list in browse mode.
QCoro::Task<void> customerList(QPointer<QWidget> context)
{
    co_await ShowQuarvoComptaCustomerListDialog(context);
}

// Awaited arguments are named locals (GCC 12 may destroy a temporary of a co_await twice).
QCoro::Task<void> paymentRequestList(QPointer<QWidget> context)
{
    const RequestStatus prepared = RequestStatus::prepare;
    co_await ShowPaymentRequestListDialog(context, prepared);
}

// The hidden "Factures" button: every invoice to transmit, in browse mode.
QCoro::Task<void> invoiceList(QPointer<QWidget> context)
{
    const InvoiceListDialogOptions browse;
    co_await ShowQuarvoComptaAccountingDocumentListDialog(context, browse);
}

QCoro::Task<void> openSearch(QPointer<QWidget> context)
{
    co_await ShowAtpSearchDialog(context);
}

} // namespace

void registerScreens()
{
    ScreenActions::set(ScreenAction::settings, &settings);
    ScreenActions::set(ScreenAction::urssafLogin, &urssafLogin);
    ScreenActions::set(ScreenAction::customerList, &customerList);
    ScreenActions::set(ScreenAction::paymentRequestList, &paymentRequestList);
    ScreenActions::set(ScreenAction::invoiceList, &invoiceList);
    // "Ajouter" of the payment request list chooses its customer in the customer list.
    PaymentRequestList::setRegisteredCustomerPicker(&pickRegisteredAccountingCustomer);
    ScreenActions::set(ScreenAction::databaseBackup, &DatabaseScreens::backup);
    ScreenActions::set(ScreenAction::databaseRestore, &DatabaseScreens::restore);
    ScreenActions::set(ScreenAction::databaseDelete, &DatabaseScreens::deleteAll);
    ScreenActions::set(ScreenAction::databaseRepair, &DatabaseScreens::repair);
    ScreenActions::set(ScreenAction::databaseUpdate, &DatabaseScreens::update);
    ScreenActions::set(ScreenAction::about, &AboutScreen::open);
    ScreenActions::set(ScreenAction::search, &openSearch);
    // The home page: the dashboard.
    HomeViews::setFactory([](QWidget *context) -> HomeView * { return new MainView(context); });
}
