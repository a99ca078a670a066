#pragma once

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentModel.h"
#include "app/data/customer/CustomerModel.h"
#include "app/data/paymentrequest/PaymentRequestModel.h"
#include "common/desktop/modal/ModalDialogReturn.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

// What the edit dialog prepares: a new request from a registered customer and one of its
// invoices (`customerDatas` and `invoiceDatas`), or a stored request not sent yet
// (`requestDatas`, edited as a copy).
struct PaymentRequestEditArgs
{
    std::optional<CustomerModel> customerDatas;
    std::optional<QuarvoComptaAccountingDocumentModel> invoiceDatas;
    std::optional<PaymentRequestModel> requestDatas;
};

// The dialog "Préparation d'une demande de paiement", registered as "payment_request_edit"
// while it is open. The user chooses the job nature and the service period; everything else
// comes from the accounting data and is shown read-only. OK checks the request (a known job
// nature, a period within one calendar month) and saves it with one service line per invoice
// line; the dialog stays open while a check or the save fails, unless the stored request was
// sent or deleted since it was read (said, then closed). Completes, once closed, with
// the record of the button pressed: `ok` with the saved request's Id after a valid OK,
// otherwise id -1 (the default close record when closed by the cross or never shown).
QCoro::Task<ModalDialogReturn> ShowPaymentRequestEdit(QWidget *context,
                                                      PaymentRequestEditArgs args = {});
