#pragma once

#include "app/data/accounting/customer/QuarvoComptaCustomerModel.h"
#include "app/data/customer/CustomerModel.h"
#include "common/desktop/modal/ModalDialogReturn.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

struct ShowCustomerEditOptions
{
    // A stored customer to edit by its Id; -1: `customer`, else the prefill from the
    // accounting customer, else a blank customer.
    qint64 id = -1;
    // OK checks every field against URSSAF's rules and keeps the dialog open, the wrong fields
    // marked, until they pass. Otherwise OK hands the data back unchecked.
    bool isRegistration = false;
};

// The customer dialog "Inscription d'un client au service Tiers de Prestation" (registered
// as "customer_edit" while it is open). It edits a copy of the customer and stores nothing:
// it completes, once closed, with result ok or cancel and, after an OK that passed the check,
// the edited customer in `customer` (owned by the caller); the close icon gives the default
// record (close, no customer). Its "json" bar button shows the URSSAF registration body of
// the current data. Nothing is shown, and the default record comes back, when `context` is
// gone once the data are loaded or when the stored customer cannot be read.
QCoro::Task<ModalDialogReturn> ShowCustomerEdit(QWidget *context,
                                                std::optional<CustomerModel> customer,
                                                std::optional<QuarvoComptaCustomerModel> qvoDatas,
                                                ShowCustomerEditOptions options = {});
