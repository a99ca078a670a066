#pragma once

#include "app/data/accounting/customer/AccountingCustomerIdentity.h"
#include "app/data/accounting/invoice/RequestInvoice.h"
#include "common/core/failures/OutsideFailure.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

// What became of a write of URSSAF's references into the accounting file.
enum class AccountingWriteOutcome {
    // The row holds URSSAF's values.
    written,
    // The file is busy (the accounting program holds its lock) or not linked now: nothing was
    // written; the caller keeps what is owed and tries again later.
    pending,
    // No such row in the linked file, or the row of that Id is not the request's invoice or
    // the registered customer (another accounting file is linked), or the linked file is
    // another provider's: nothing was written; the caller keeps the write for the file that
    // holds the row.
    notFound,
    // The file refused the write (damaged, write refused, ...): `failure` says why.
    failed,
    // The row is the customer's by its keys, but its names share nothing with those kept of
    // it: nothing was written, and never is until the user says it is that customer.
    question,
};

struct AccountingWriteResult
{
    AccountingWriteOutcome outcome = AccountingWriteOutcome::failed;
    FailureKind failure = FailureKind::unexpected;
    // Written onto the request's invoice corrected in its own file since the request was
    // prepared: what changed, for the user (RequestInvoiceCheck::describeChanges); empty
    // otherwise.
    QString invoiceChanges;
    // The names of the customer the row holds (question), for the user.
    QString customerName;
    // Whether that row shows as registered (question): where the user answers.
    bool customerRegistered = false;
    // The customer's record imported again or made again in the accounting program, holding
    // its URSSAF client identifier (written, question): its Id and GUID, which the customer
    // takes.
    AccountingCustomerMoved customerMoved;
};

// An invoice to mark as sent: the invoice a payment request was made from, URSSAF's
// reference of the request and its send date.
struct InvoiceMark
{
    RequestInvoice invoice;
    QString idDemandePaiement;
    QDateTime sentAt;
};

// An accounting customer to mark as registered with URSSAF's client identifier.
struct RegistrationMark
{
    // The accounting customer, as the local customer knows it: a row of its Id that is
    // another customer (another company's file) is left alone.
    AccountingCustomerIdentity customer;
    QString idClient;
    QDateTime registeredAt;
};

// The writes of URSSAF's references into the accounting file: the invoice a payment request
// was made from, marked as sent, and the accounting customer, marked as registered. Each is
// one attempt on the accounting worker with its write connection, never on the
// interface thread; what cannot be written now (a busy file, none linked) is kept by the
// caller, in the own rows it belongs to (RequestInvoiceMarks, CustomerRegistrationMarks). A
// write of what the row holds already writes nothing. Writes of one record wait in one line
// whatever the file linked: two companies' records of the same Id never share an outcome.
// Interface thread.
class AccountingWrites
{
public:
    // Marks `mark.invoice` as sent under `mark.idDemandePaiement` at `mark.sentAt`, when the
    // row of its Id is that invoice (notFound, nothing written, when it is another one).
    static QCoro::Task<AccountingWriteResult> invoiceSent(InvoiceMark mark);
    // Marks accounting customer `mark.customer` as registered, when the row of its Id is
    // that customer (notFound, nothing written, when it is another one).
    static QCoro::Task<AccountingWriteResult> customerRegistered(RegistrationMark mark);
};
