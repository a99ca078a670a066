/*
 * Opens the customer list inside a modal dialog and turns its ending into a value the caller can
 * co_await. The list reports its ending through a callback, which stores the result in the dialog
 * sequence and pops the route; the coroutine returns what running that sequence yields. One helper
 * extracts the chosen customer from the result, and another chains both steps for registered
 * customers.
 */
#include "app/screens/customer/list/ShowQuarvoComptaCustomerListDialog.h"

#include "app/screens/customer/list/QuarvoComptaCustomerList.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/modal/ModalDialogSequence.h"
#include "common/desktop/windows_manager/Pages.h"

#include <QPointer>

#include <memory>

QCoro::Task<ModalDialogReturn> ShowQuarvoComptaCustomerListDialog(QWidget *context,
                                                                  CustomerListDialogOptions options)
{
    Q_UNUSED(context)
    ModalDialogSequence show(QStringLiteral("customer_list"));
    // The list ends the dialog once; a second press before the route has gone does nothing.
    auto listRef = std::make_shared<QPointer<QuarvoComptaCustomerList>>();
    auto ended = std::make_shared<bool>(false);
    // The callback needs the list's pointer before the list exists, so it captures a shared
    // QPointer that is filled right after construction. It captures `show` by reference, which
    // relies on `show` living in this coroutine's frame while the run below is awaited.
    auto *list = new QuarvoComptaCustomerList(
        {.selectDialog = options.selectDialog,
         .initialRegistrationState = options.initialRegistrationState,
         .onReturn = [&show, listRef, ended](const ModalDialogReturn &result) {
             if (*ended)
                 return;
             *ended = true;
             // Stored before the pop, so the result is in place when the route goes.
             show.result = result;
             Pages::pop(*listRef);
         }});
    *listRef = list;
    list->setFixedHeight(QuarvoComptaCustomerList::listHeight);
    auto *frame = new CustomModalDialog(
        list, ModalDialogActionButtons::none, false, options.width,
        {.height = QuarvoComptaCustomerList::listHeight,
         .title = options.title.isEmpty() ? QStringLiteral("Liste des clients") : options.title,
         .titleShadowOnScrollOnly = true,
         .bodyMargin = QMargins(0, 10, 0, 0)});
    co_return co_await show.run(frame);
}

std::optional<QuarvoComptaCustomerModel> chosenAccountingCustomer(const ModalDialogReturn &result)
{
    // Without the canConvert test, value() would yield a default-constructed customer that looks
    // like a real choice.
    if (!result.ok() || !result.datas.canConvert<QuarvoComptaCustomerModel>())
        return std::nullopt;
    return result.datas.value<QuarvoComptaCustomerModel>();
}

QCoro::Task<std::optional<QuarvoComptaCustomerModel>>
pickRegisteredAccountingCustomer(QPointer<QWidget> context)
{
    // A named local: GCC 12 may destroy a temporary of a co_await expression twice.
    const CustomerListDialogOptions select{
        .initialRegistrationState = CustomersListRegistrationStates::registered,
        .selectDialog = true,
        .title = QStringLiteral("Sélectionnez un client inscrit au service de l'Urssaf"),
        .width = 800};
    const ModalDialogReturn picked = co_await ShowQuarvoComptaCustomerListDialog(context, select);
    co_return chosenAccountingCustomer(picked);
}
