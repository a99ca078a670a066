#pragma once

#include "app/data/customer/CustomerModel.h"
#include "app/data/search/SearchModel.h"
#include "common/desktop/modal/ModalDialogReturn.h"

#include <qcoro/qcorotask.h>

class QWidget;

// The read-only dialog "Détail de la demande de paiement", registered as
// "payment_request_detail" while it is open: the customer (the local `customer`, or URSSAF's
// client identifier of `entry` when the customer is empty), the invoice figures and the
// request as URSSAF reports it. The payment request list passes
// SearchHelper::fromPaymentRequest(request) and the request's customer; the search screen its
// result and the customer of its idClient. Completes, once closed, with the close record.
QCoro::Task<ModalDialogReturn>
ShowSearchPaymentRequestDetail(QWidget *context, CustomerModel customer, SearchModel entry);
