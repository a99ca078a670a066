#pragma once

#include "app/data/paymentrequest/PaymentRequestModel.h"
#include "common/core/failures/OutsideFailure.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

// What became of a write of URSSAF's references into the accounting file.
enum class AccountingWriteOutcome {
    // The row holds URSSAF's values.
    written,
    // The file is busy (the accounting program holds its lock) or not linked now: the write
    // is kept in the own database and made when the file takes it.
    pending,
    // No such row (any more), or the row of that Id is not the request's invoice (another
    // accounting file is linked): nothing was written.
    notFound,
    // The file refused the write (damaged, write refused, ...): `failure` says why.
    failed,
};

struct AccountingWriteResult
{
    AccountingWriteOutcome outcome = AccountingWriteOutcome::failed;
    FailureKind failure = FailureKind::unexpected;
};

// The writes of URSSAF's references into the accounting file: the invoice a payment request
// was made from, marked as sent, and the accounting customer, marked as registered. They run
// on the accounting reader's worker with its write connection, never on the interface thread.
//
// A write that finds the file busy or no file linked is kept (in the own database's attribute
// store, so a restart keeps it too) and made again by writePending(), which the link keeper
// calls while the file is linked, until the file takes it or its row is gone. A request or
// customer kept twice is written once. Interface thread.
class AccountingWrites
{
public:
    // Marks the invoice of `request` (IdInvoice) as sent under URSSAF's reference
    // (AtpIdDemandePaiement) at its RequestSendDate: the marking of the send road.
    static QCoro::Task<AccountingWriteResult> invoiceSent(PaymentRequestModel request);
    // Marks accounting customer `customerId` as registered with `idClient` at `when`.
    static QCoro::Task<AccountingWriteResult> customerRegistered(qint64 customerId,
                                                                 QString idClient,
                                                                 QDateTime when);

    // The writes kept now.
    static int pendingCount();
    // Makes every kept write once, in order (one run at a time); those written, and those
    // whose row is gone, are dropped. Gives how many were written.
    static QCoro::Task<int> writePending();

    // Forgets what was loaded (a new own database, in tests).
    static void reset();
};
