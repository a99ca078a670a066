#pragma once

#include "app/data/paymentrequest/RequestStatus.h"
#include "common/desktop/modal/ModalDialogReturn.h"

#include <qcoro/qcorotask.h>

class QWidget;

// The dialog "Demandes de paiements" (the payment request list with its bottom bar),
// registered as "payment_request_list" while it is open, showing `requestStatus` first.
// "Fermer" asks the shell to rebuild and the dashboard to reload its figures; the close icon
// only closes. Completes, once closed, with the close record (the callers do not read it).
QCoro::Task<ModalDialogReturn>
ShowPaymentRequestListDialog(QWidget *context,
                             RequestStatus requestStatus = RequestStatus::prepare);
