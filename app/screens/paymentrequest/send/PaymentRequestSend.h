#pragma once

#include "app/data/api/ApiResponses.h"
#include "app/data/paymentrequest/PaymentRequestModel.h"
#include "common/administration/SapRequestStatusList.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

// How a send road ended.
enum class PaymentRequestSendOutcome {
    // Nothing was posted: not connected, no provider identifier, not confirmed, already being
    // sent, no longer stored, prepared on another accounting file, or no message could be made
    // from it.
    stopped,
    // Found sent already (by another list) when about to post: nothing was posted; `request`
    // is the stored one.
    alreadySent,
    // Posted, and URSSAF did not accept it (or nothing was sent): nothing was stored.
    refused,
    // Posted, and no answer told whether URSSAF took it (or URSSAF said it held the invoice
    // and the look-up did not find it): the time of the send is stored with the request, which
    // is looked up at URSSAF before it is sent again. Or a look-up could not be made.
    inDoubt,
    // URSSAF accepted it, or holds it already (found by a look-up instead of a second POST):
    // `request` holds its reference, status and send date (stored unless `requestStored` is
    // false).
    sent,
};

struct PaymentRequestSendResult
{
    PaymentRequestSendOutcome outcome = PaymentRequestSendOutcome::stopped;
    PaymentRequestModel request;
    bool requestStored = false;
    bool invoiceMarked = false;
    // The accounting file was busy: the mark is kept and made once the file is free.
    bool invoiceMarkPending = false;
};

// The send road of a payment request, from a row's "Envoyer" or the row menu of any payment
// request list: the URSSAF connection and the provider identifier checked, the user's
// confirmation, the message posted once, URSSAF's answer stored in the request and in its
// accounting invoice, and the outcome told to the user.
//
// A send that may have reached URSSAF without an answer saying so (no answer in time, a cut
// connection, an answer that cannot be read or lacks the request's identifier) is never taken
// for a refusal: its time is stored with the request and the user is told that URSSAF may hold
// it. Before such a request is posted again, and when URSSAF answers ERR_FACTURE_DOUBLON, it
// is looked up with URSSAF's search and, when found, stored and marked as an accepted send,
// without a second POST.
//
// A request is posted at most once: the road claims its Id in RequestsBeingSent after the
// confirmation (a second road for it stops there), reads it again as stored and stops when it
// has been sent meanwhile. Whenever URSSAF's answer carries a request identifier, that
// reference is stored (so the request is never offered for sending again) and the user is told
// of any local write that failed, with the reference (also when the list has been closed
// meanwhile). The claim and the shell's in-flight guard are held until the answer is stored.
// A request whose invoice Id names another invoice in the linked accounting file was prepared
// on another file: it is not posted, and URSSAF's reference is only ever written onto the
// request's own invoice.
class PaymentRequestSend
{
public:
    // Called once the answer is stored (outcome sent), or with the stored request (outcome
    // alreadySent), before anything is shown: the list writes it into its row and filters.
    using OnStored = std::function<void(const PaymentRequestModel &)>;

    // Runs the road for `request` (a copy of the list's row). Messages are shown only while
    // `context` (the list) lives, except the warnings of an accepted send not stored
    // everywhere (then over the application's window); the writes do not depend on it.
    static QCoro::Task<PaymentRequestSendResult> run(QPointer<QWidget> context,
                                                     PaymentRequestModel request,
                                                     SapRequestStatusList statusLabels,
                                                     OnStored onStored = {});

    // The texts of the road.
    static QString notConnectedPrefix();
    static QString confirmMessage(const PaymentRequestModel &request);
    static QString successMessage(const QString &invoiceNo, const QString &idDemandePaiement);
    // The accounting file was busy when the invoice was to be marked: it will be.
    static QString markPendingMessage(const QString &invoiceNo, const QString &idDemandePaiement);
    // The failure text of an answer that is not an acceptance: URSSAF's error record as
    // received ("Code erreur: "...), else "Erreur inconnue !!" and what came back (a French
    // cause line for an HTML error page or when nothing came); a refused token is said so.
    static QString failureMessage(const ApiResponse &answer);
    // A send URSSAF did not confirm: it may hold the request, which will be looked up first.
    static QString unconfirmedTitle();
    static QString unconfirmedMessage(const QString &invoiceNo, const ApiResponse &answer,
                                      bool remembered);
    // A look-up found the request at URSSAF.
    static QString foundTitle();
    static QString foundMessage(const QString &invoiceNo, const QString &idDemandePaiement);
    // A look-up could not be made: nothing was posted.
    static QString lookupFailedTitle();
    static QString lookupFailedMessage(const QString &invoiceNo, const ApiResponse &failure);
    // URSSAF holds a request for the invoice number, which the look-up did not find.
    static QString duplicateTitle();
    static QString duplicateMessage(const QString &invoiceNo);
};
