#pragma once

#include "app/data/accounting/writes/AccountingWrites.h"
#include "app/data/paymentrequest/PaymentRequestModel.h"

#include <QCoro/QCoroTask>
#include <QList>

// The invoice marks payment requests owe the accounting file. URSSAF's acceptance of a
// request is stored together with the debt of its mark (PAYMENT_REQUEST.AtpAccountingWriteOwed,
// PaymentRequestUtils::storeAccepted), so that a kill, a restart, a busy file or a restore
// never loses it; the mark is written on the accounting worker and the debt cleared once the
// file holds it. A linked file without the invoice (or holding another invoice under its Id)
// leaves the debt as it is: the mark waits for the file that holds the invoice
// (WritesAwaitingTheirFile). Writing a mark the file already holds writes nothing: each is
// written once. Interface thread.
namespace RequestInvoiceMarks {

// The mark of stored request `request`: its invoice (read with its local customer's
// accounting customer), URSSAF's reference and its send date. Throws SqlError.
InvoiceMark of(const PaymentRequestModel &request);

// Writes the mark request `id` owes, when it owes one; a request that owes none (written
// meanwhile, or no longer stored) gives `written` without touching the file. Never throws.
QCoro::Task<AccountingWriteResult> write(qint64 id);

// The Ids of the requests that owe a mark, oldest debt first. Throws SqlError.
QList<qint64> owed();

} // namespace RequestInvoiceMarks
