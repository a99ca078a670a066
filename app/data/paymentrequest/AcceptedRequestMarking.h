#pragma once

#include "app/data/paymentrequest/PaymentRequestModel.h"

// The accounting side of a request URSSAF holds (accepted by a send, or found by a look-up).
namespace AcceptedRequestMarking {

// Writes the request's URSSAF reference onto its accounting invoice
// (QuarvoComptaAccountingDocumentDataSet::recordAcceptedRequest), dated by its send date (now
// when it has none); only onto the request's own invoice, told by its number and customer.
// False when nothing was written; a failure of the accounting file gives a diagnostic line
// naming `caller`. Never throws.
bool markInvoice(const PaymentRequestModel &request, const char *caller);

} // namespace AcceptedRequestMarking
