#pragma once

#include "app/data/accounting/customer/CustomersListRegistrationStates.h"
#include "app/data/accounting/customer/QuarvoComptaCustomerModel.h"
#include "common/desktop/modal/ModalDialogReturn.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

struct CustomerListDialogOptions
{
    CustomersListRegistrationStates initialRegistrationState = CustomersListRegistrationStates::all;
    // Select mode ("Annuler" / "Ok"): pick an accounting customer for the caller. Browse mode
    // (the default): register and edit customers, "Fermer".
    bool selectDialog = false;
    // Empty: "Liste des clients".
    QString title;
    qreal width = 900;
};

// The accounting customer list dialog, registered as "customer_list" while it is open.
// Completes, once closed, with a record whose `visibility` is true and `text` "":
//
//   ending                                   result   id              datas
//   "Ok", double click or Enter (select)     ok       the chosen Id   the chosen customer
//   "Annuler" (select)                       cancel   -1              none
//   "Fermer" (browse)                        close    -1              none
//   the close icon                           close    -1              none
//
// "Fermer" also asks the shell to rebuild and the dashboard to reload its figures.
//
// The payment request list picks a registered customer with:
//
//     const ModalDialogReturn picked = co_await ShowQuarvoComptaCustomerListDialog(
//         context, {.initialRegistrationState = CustomersListRegistrationStates::registered,
//                   .selectDialog = true,
//                   .title = "Sélectionnez un client inscrit au service de l'Urssaf",
//                   .width = 800});
//     if (const auto customer = chosenAccountingCustomer(picked))
//         ...;
QCoro::Task<ModalDialogReturn>
ShowQuarvoComptaCustomerListDialog(QWidget *context, CustomerListDialogOptions options = {});

// The accounting customer a select-mode result carries in `datas`; none unless the result is
// ok and carries one.
std::optional<QuarvoComptaCustomerModel> chosenAccountingCustomer(const ModalDialogReturn &result);

// The payment request list's choice of a customer registered with URSSAF: the list in select
// mode over the registered customers, titled "Sélectionnez un client inscrit au service de
// l'Urssaf", 800 wide. None when the user cancels or closes it.
QCoro::Task<std::optional<QuarvoComptaCustomerModel>>
pickRegisteredAccountingCustomer(QPointer<QWidget> context);
