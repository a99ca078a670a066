#pragma once

#include "app/data/accounting/company/LinkedProvider.h"
#include "app/data/accounting/writes/AccountingWrites.h"
#include "app/data/api/ApiResponses.h"
#include "app/data/paymentrequest/PaymentRequestModel.h"
#include "common/administration/SapRequestStatusList.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

// What became of a send of a payment request once the user confirmed it.
struct PaymentRequestSent
{
    enum class Outcome {
        // Nothing was done: another road is sending it.
        busy,
        // Nothing was done: the own data are being emptied or restored.
        wiping,
        // Nothing was posted: it is no longer stored.
        gone,
        // Nothing was posted: it was found sent already (`request` as stored).
        alreadySent,
        // Nothing was posted: the linked accounting file does not hold its invoice (another
        // invoice, or none, under its Id: it was prepared on another company's file, or the
        // invoice was deleted).
        anotherFile,
        // Nothing was posted: the linked accounting file is another provider's than the one
        // the settings name (`provider` says whose).
        otherProvider,
        // Nothing was posted: its invoice in the linked file names another customer than the
        // request's (`invoiceCustomer` says whom): another person, a company, registered under
        // another URSSAF client identifier, or none (a copy of the file that gave the record to
        // someone else).
        otherCustomer,
        // Nothing was posted: its invoice in the linked file names the request's customer by
        // its keys under names that share nothing with those kept of it (`invoiceCustomer`
        // says which): only the user may say it is that customer.
        customerQuestion,
        // Nothing was posted: its invoice was changed in the accounting file since the request
        // was prepared (`invoiceChanges` says how; given to another record than its
        // customer's, `invoiceCustomer` says which, and `customerRecord` where its customer's
        // record stands).
        invoiceChanged,
        // Nothing was posted: its invoice holds an amount the accounting file keeps as a text
        // that stands for no number, or for two (`unreadableAmount` says which).
        invoiceUnreadable,
        // Nothing was posted: the linked accounting file could not be read to check its
        // invoice (`checkFailure`: held by the accounting program, damaged, none linked).
        invoiceUnchecked,
        // Nothing was posted: no message can be made from it (dates or amounts).
        unusable,
        // Nothing was posted: the time of the send could not be kept with the request before
        // the body was to leave (`doubtFailure`: a full disk, a refused write), and a send
        // whose doubt a kill could lose is never made.
        doubtNotKept,
        // Posted, and URSSAF did not take it (or nothing left): `answer`. Nothing stored.
        refused,
        // Posted, and no answer says whether URSSAF took it: `answer`; the time of the send
        // is kept with the request (`remembered` false when that write failed).
        inDoubt,
        // A look-up of a send in doubt could not be made (`failure`): nothing was posted
        // (after a duplicate refusal: nothing more).
        lookUpFailed,
        // URSSAF refused the send as a duplicate of the invoice number, and its search did not
        // find the request it holds: kept in doubt.
        duplicateNotFound,
        // URSSAF holds it: found by a look-up (or linked by a search meanwhile) and stored as
        // sent, with nothing posted after the look-up (after a duplicate refusal: the refused
        // send was the only one).
        found,
        // URSSAF accepted it now: `answer`, `stored` and `mark` say what was written.
        accepted,
        // A look-up alone (lookUp): URSSAF answered every call and does not hold it.
        notHeld,
    };
    // How an acceptance was stored in the request.
    enum class Stored {
        stored,
        // Another road stored another URSSAF reference first (a search linked it while it was
        // posted): `request` holds that one; the new reference is in `answer`. The same
        // reference is this send itself, stored.
        sentMeanwhile,
        // The request's row is gone (the own data were emptied meanwhile).
        gone,
        // The own database refused the write (`storeFailure`).
        failed,
    };

    Outcome outcome = Outcome::busy;
    // The request as stored at the end (as read before the road when nothing was written).
    PaymentRequestModel request;
    // The answer to the POST (refused, inDoubt, duplicateNotFound, accepted).
    ApiResponse answer;
    // The first look-up call that failed (lookUpFailed).
    ApiResponse failure;
    // URSSAF answered ERR_FACTURE_DOUBLON before the look-up (found, lookUpFailed).
    bool afterDuplicate = false;
    bool remembered = true;
    Stored stored = Stored::stored;
    FailureKind storeFailure = FailureKind::unexpected;
    // Whose the linked file is (otherProvider).
    LinkedProvider provider;
    // Why its invoice could not be checked (invoiceUnchecked).
    FailureKind checkFailure = FailureKind::unexpected;
    // The customer its invoice names in the linked file (otherCustomer, customerQuestion,
    // invoiceChanged).
    RequestInvoiceOtherCustomer invoiceCustomer;
    // Its customer as the linked file names it, renamed there since the request was prepared
    // (empty when not): for the user.
    QString customerRenamed;
    // What changed in its invoice (invoiceChanged), for the user.
    QString invoiceChanges;
    // Its invoice given to another record than its customer's (invoiceChanged): where its
    // customer's record stands, and how many records hold its URSSAF client identifier.
    RequestCustomerRecord customerRecord = RequestCustomerRecord::kept;
    int customerRecordHolders = 0;
    // Its invoice's unreadable amount and what the file holds (invoiceUnreadable), for the
    // user.
    QString unreadableAmount;
    // Why the time of the send could not be kept (doubtNotKept).
    FailureKind doubtFailure = FailureKind::unexpected;
    // The invoice mark made by this road (accepted, found by its own look-up): none when it
    // was not this road's to make.
    std::optional<AccountingWriteResult> mark;
};

// The send road of a payment request, every step after the user's confirmation: the claim
// of the request (one road at a time, none while the own data are wiped), the request read
// again as stored, the check of its accounting invoice, the look-up of a send in doubt, the
// POST, the storing of the answer and the invoice mark it owes. Screens confirm, wait and
// tell; nothing here shows anything.
//
// A request is posted at most once: after every look-up, and after a duplicate refusal, the
// request is read again inside the claim, and one linked meanwhile (by a period search) is
// taken as found, never posted. An acceptance writes only URSSAF's columns, and only into a
// request not sent meanwhile, together with the debt of its invoice mark (kept until the
// accounting file holds it). A send that may have reached URSSAF without an answer saying
// so (no answer in time, a cut connection, an unreadable answer, a server error) keeps its
// time with the request and is looked up before any new POST: that time is written before the
// body leaves and cleared by an answer saying URSSAF did not take it, so that a kill while the
// POST is on its way leaves the doubt behind. Nothing is posted when that time cannot be
// written.
class PaymentRequestSending
{
public:
    // Called with the request as stored whenever the road stored it (accepted, found) or found
    // it sent, before the claim is released: the list writes it into its row.
    using OnStored = std::function<void(const PaymentRequestModel &)>;

    // Sends request `id`. Never throws.
    static QCoro::Task<PaymentRequestSent> send(qint64 id, SapRequestStatusList statusLabels,
                                                OnStored onStored = {});

    // Asks URSSAF whether it holds request `id` without posting anything: found (stored as
    // sent), notHeld (`request` as stored, its AtpUnconfirmedSendDate the send looked up),
    // lookUpFailed, or busy / wiping / gone / alreadySent. Never throws.
    static QCoro::Task<PaymentRequestSent> lookUp(qint64 id, OnStored onStored = {});
};
