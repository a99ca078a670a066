#pragma once

#include "app/data/api/ApiResponses.h"
#include "app/data/paymentrequest/PaymentRequestModel.h"
#include "app/data/roads/PaymentRequestSending.h"
#include "app/screens/api_utils/ApiUtils.h"
#include "common/administration/SapRequestStatusList.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

// The send road of a payment request as the user meets it, from a row's "Envoyer" or the row
// menu of any payment request list: the URSSAF connection and the provider identifier checked,
// the user's confirmation, then the send itself (PaymentRequestSending, which claims the
// request, reads it again, checks its invoice, looks a send in doubt up, posts it once and
// stores the answer and the invoice mark it owes), and the outcome told.
//
// A send that may have reached URSSAF without an answer saying so is never told as a refusal:
// its message says that URSSAF may hold it, and closes only by its own button, as every
// message of a doubt does; the press on such a request looks it up and sends nothing unless
// the user asks for it once URSSAF said it does not hold it. Every outcome is told, over the
// list while it lives, else over the application's window (OutcomeWindow).
class PaymentRequestSend
{
public:
    using OnStored = PaymentRequestSending::OnStored;

    // Runs the road for `request` (a copy of the list's row). The outcome is told over
    // `context` (the list) while it lives, else over the application's window; the writes do
    // not depend on it. `busy` shows the pressed "Envoyer" busy while the press waits for its
    // URSSAF connection (ApiUtils::connectForUser). Gives what became of the send (outcome busy
    // when nothing was confirmed or posted).
    static QCoro::Task<PaymentRequestSent>
    run(QPointer<QWidget> context, PaymentRequestModel request, SapRequestStatusList statusLabels,
        OnStored onStored = {}, ApiUtils::PressBusy busy = {});

    // The deletion road of a request in doubt: refused, with the look-up offered instead;
    // the look-up told. Gives the send in doubt it settled (URSSAF answered and does not hold
    // the request) when the deletion may go on, none otherwise.
    static QCoro::Task<std::optional<QDateTime>> settleBeforeDeletion(QPointer<QWidget> context,
                                                                      PaymentRequestModel request,
                                                                      OnStored onStored = {});

    // The texts of the road.
    static QString notConnectedPrefix();
    static QString confirmMessage(const PaymentRequestModel &request);
    // Asked once the send is confirmed, before anything is posted, when the invoice's customer
    // in the file (`customer`) is the request's by its keys under names that share nothing with
    // those kept: whether it is that customer. "Non": nothing is posted
    // (customerRefusedTitle/Message).
    static QString customerQuestionTitle();
    static QString customerQuestionMessage(const PaymentRequestModel &request,
                                           const RequestInvoiceOtherCustomer &customer);
    static QString customerRefusedTitle();
    static QString customerRefusedMessage(const PaymentRequestModel &request);
    // The confirmation of a request in doubt ("Vérifier l'envoi"): URSSAF is asked whether it
    // holds the request, nothing is sent; and, when it does not, the question whether to send
    // it now.
    static QString verifyTitle();
    static QString verifyMessage(const PaymentRequestModel &request);
    static QString notHeldMessage(const QString &invoiceNo);
    static QString successMessage(const QString &invoiceNo, const QString &idDemandePaiement);
    // The accounting file was busy when the invoice was to be marked: it will be.
    static QString markPendingMessage(const QString &invoiceNo, const QString &idDemandePaiement);
    // No accounting file was linked when the invoice was to be marked: it will be.
    static QString markUnlinkedMessage(const QString &invoiceNo, const QString &idDemandePaiement);
    // The linked accounting file does not hold the invoice (another company's file, or the
    // invoice deleted): its mark waits for the file that holds it.
    static QString markWaitingMessage(const QString &invoiceNo, const QString &idDemandePaiement);
    // The title of that message and of a mark that could not be written.
    static QString markNotWrittenTitle();
    // The invoice, changed in its own file since the request was prepared (`changes`), was
    // marked as sent under URSSAF's reference: the user should check the two agree.
    static QString changedInvoiceMarkedTitle();
    static QString changedInvoiceMarkedMessage(const QString &invoiceNo, const QString &changes,
                                               const QString &idDemandePaiement);
    // A send refused before anything left: the linked file lacks the request's invoice.
    static QString notInLinkedFileMessage(const QString &invoiceNo);
    // Refused before anything left: the linked file is another provider's.
    static QString otherProviderMessage(const QString &invoiceNo, const LinkedProvider &provider);
    // A send refused before anything left: its invoice in the linked file names `holder`, not
    // the request's customer.
    static QString otherCustomerMessage(const PaymentRequestModel &request,
                                        const RequestInvoiceOtherCustomer &holder);
    // A send refused before anything left: its invoice changed since (`changes`).
    static QString invoiceChangedMessage(const QString &invoiceNo, const QString &changes);
    // A send refused before anything left: its invoice now names `holder`, another record than
    // its customer's, whose record is `record` (gone, or its URSSAF client identifier held by
    // `holders` records).
    static QString customerRecordMessage(const PaymentRequestModel &request,
                                         RequestCustomerRecord record, int holders,
                                         const RequestInvoiceOtherCustomer &holder);
    // A send refused before anything left: its invoice holds an amount that cannot be read
    // (`unreadable`: QuarvoComptaAmounts::Unreadable::describe).
    static QString invoiceUnreadableMessage(const QString &invoiceNo, const QString &unreadable);
    // The linked accounting file could not be read to check the request's invoice (`failure`:
    // held by the accounting program, ...): nothing was sent.
    static QString uncheckedMessage(const QString &invoiceNo, FailureKind failure);
    // The send could not be noted in the application before the body was to leave
    // (`failure`: a full disk, a refused write): nothing was sent.
    static QString doubtNotKeptMessage(const QString &invoiceNo, FailureKind failure);
    // The request was deleted from the application before its send: nothing was sent. The
    // number is left out when none is known.
    static QString goneMessage(const QString &invoiceNo);
    // The failure text of an answer that is not an acceptance: URSSAF's error record as
    // received ("Code erreur: "...), else "Erreur inconnue !!" and what came back (a French
    // cause line for an HTML error page or when nothing came); a refused token is said so.
    static QString failureMessage(const ApiResponse &answer);
    // A send URSSAF did not confirm: it may hold it, which will be looked up first. A server
    // error keeps its "Erreur inconnue !!" line.
    static QString unconfirmedTitle();
    static QString unconfirmedMessage(const QString &invoiceNo, const ApiResponse &answer,
                                      bool remembered);
    // A look-up found the request at URSSAF; after a duplicate refusal, the refused send is
    // said.
    static QString foundTitle();
    static QString foundMessage(const QString &invoiceNo, const QString &idDemandePaiement);
    static QString foundAfterDuplicateMessage(const QString &invoiceNo,
                                              const QString &idDemandePaiement);
    // A look-up could not be made: nothing was posted.
    static QString lookupFailedTitle();
    static QString lookupFailedMessage(const QString &invoiceNo, const ApiResponse &failure);
    // URSSAF refused the send as holding a request for the invoice number, which the look-up
    // did not find.
    static QString duplicateTitle();
    static QString duplicateMessage(const QString &invoiceNo);
    // "Supprimer" on a request in doubt: the look-up is offered instead.
    static QString deletionInDoubtMessage();
};
