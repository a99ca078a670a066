/*
 * Leads the user through sending one payment request to URSSAF: checks, a question, the post or
 * look-up made by PaymentRequestSending, then a window for the outcome. A request whose earlier
 * send is in doubt is looked up first, and can be posted only once that look-up says URSSAF does
 * not hold it. PaymentRequestSending gets the request's id and gives back a PaymentRequestSent,
 * which carries the outcome, the request as read, URSSAF's answer and the result of marking the
 * invoice; tellOutcome turns it into text. The deletion path shares the look-up and the telling,
 * but posts nothing. The coroutines take their data by value, because a window can stay open long
 * after the caller's objects have changed.
 */
#include "app/screens/paymentrequest/send/PaymentRequestSend.h"

#include "app/data/accounting/QuarvoComptaAmounts.h"
#include "app/data/accounting/writes/WritesAwaitingTheirFile.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/paymentrequest/PaymentRequest.h"
#include "app/data/paymentrequest/RequestStatus.h"
#include "app/data/roads/RoadsInFlight.h"
#include "app/screens/api_utils/ApiCause.h"
#include "app/screens/api_utils/ApiUtils.h"
#include "app/screens/api_utils/OutcomeWindow.h"
#include "app/screens/backup/backupUtils.h"
#include "app/screens/common/OwnDatabaseRefusal.h"
#include "app/screens/customer/registration/CustomerRegistration.h"
#include "common/core/values/Date.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/dialogs/Dialogs.h"

#include <utility>

namespace {

using SendOutcome = PaymentRequestSent::Outcome;

// Heads the refusals in which the request was not posted, so that run, sameCustomer and
// tellOutcome name that situation alike.
const QString sendImpossibleTitle = QStringLiteral("Envoi de la demande impossible");

// Every argument of an awaited call is a named local: GCC 12 may destroy a temporary of a
// co_await expression twice. `dismissible` false: only its own button closes it. Told over the
// list while it lives, else over the application's window.
QCoro::Task<> showSendError(QPointer<QWidget> context, QString title, QString text,
                            bool dismissible = true)
{
    // The window is looked for at the moment of telling, since `context` may have been destroyed
    // during a network call. With none left the message is dropped without an error.
    const QPointer<QWidget> told = OutcomeWindow::over(context);
    if (!told)
        co_return;
    const ShowInformationOptions options{.dismissible = dismissible,
                                         .messageText = text,
                                         .title = title,
                                         .type = dialogInformations::error};
    co_await Dialogs::showInformation(told, options);
}

// Builds the text for a mark that will not be written later by itself. It closes with URSSAF's
// reference, which the user needs to find the request again.
QString invoiceNotMarkedText(const PaymentRequestModel &sent, const AccountingWriteResult &mark)
{
    QString text = QStringLiteral("La facture n°") + sent.InvoiceNo +
                   QStringLiteral(" n'a pas pu être marquée comme transmise dans la "
                                  "base de données de Quarvo Compta");
    // The cause is given for a real failure alone; another outcome that ends up here, such as an
    // invoice not found for a request that was not stored, has no failure to name.
    if (mark.outcome == AccountingWriteOutcome::failed)
        text += QStringLiteral(" (") + OutsideFailure::text(mark.failure) + u')';
    return text + QStringLiteral(".\nRéférence de la demande à l'Urssaf\u00A0: ") +
           sent.AtpIdDemandePaiement;
}

// Tells an invoice mark that was not written: owed for a busy file or for the file that
// holds the invoice, or failed (`kept` false: no stored request keeps it).
QCoro::Task<> tellUnmarked(QPointer<QWidget> context, PaymentRequestModel sent,
                           std::optional<AccountingWriteResult> mark, bool kept = true)
{
    // Without a mark there is nothing to tell. tellOutcome relies on this when it resets the mark
    // of a request that was already sent.
    if (!mark)
        co_return;
    if (mark->outcome == AccountingWriteOutcome::written) {
        // Marked, though its invoice was changed in its own file since it was prepared.
        if (mark->invoiceChanges.isEmpty())
            co_return;
        const QPointer<QWidget> told = OutcomeWindow::over(context);
        if (!told)
            co_return;
        const ShowInformationOptions changed{
            .messageText = PaymentRequestSend::changedInvoiceMarkedMessage(
                sent.InvoiceNo, mark->invoiceChanges, sent.AtpIdDemandePaiement),
            .title = PaymentRequestSend::changedInvoiceMarkedTitle(),
            .type = dialogInformations::information};
        co_await Dialogs::showInformation(told, changed);
        co_return;
    }
    // A pending mark is shown as information, not as an error: the texts announce that the invoice
    // will be marked later, with nothing for the user to redo.
    if (mark->outcome == AccountingWriteOutcome::pending) {
        const QPointer<QWidget> told = OutcomeWindow::over(context);
        if (!told)
            co_return;
        // Busy only when the file said so; else no file was linked at the write.
        const QString text =
            mark->failure == FailureKind::locked
                ? PaymentRequestSend::markPendingMessage(sent.InvoiceNo, sent.AtpIdDemandePaiement)
                : PaymentRequestSend::markUnlinkedMessage(sent.InvoiceNo,
                                                          sent.AtpIdDemandePaiement);
        const ShowInformationOptions pending{.messageText = text,
                                             .title =
                                                 QStringLiteral("Facture en attente de marquage"),
                                             .type = dialogInformations::information};
        co_await Dialogs::showInformation(told, pending);
        co_return;
    }
    // From here the mark is neither written nor pending, and the remaining branches share this
    // title.
    const QString title = PaymentRequestSend::markNotWrittenTitle();
    // Its customer renamed wholly in the file meanwhile: the mark waits for the user's word.
    if (kept && mark->outcome == AccountingWriteOutcome::question) {
        // Called before the message is awaited, so it takes place even when no window is left to
        // show the text.
        WritesAwaitingTheirFile::markTold(WritesAwaitingTheirFile::Write::invoiceMark, sent.Id);
        const QString text =
            QStringLiteral("La facture n°") + sent.InvoiceNo +
            QStringLiteral(" n'a pas été marquée comme transmise (référence de la demande à "
                           "l'Urssaf\u00A0: ") +
            sent.AtpIdDemandePaiement + QStringLiteral(").\n") +
            CustomerRegistration::questionWaitingText(sent.CustomerDesc.simplified(),
                                                      mark->customerName, mark->customerRegistered);
        co_await showSendError(context, title, text);
        co_return;
    }
    // `kept` matters here because the waiting text says that the request is stored and that the
    // mark will follow. For a request that could not be stored both would be untrue, so it gets
    // the plain failure text instead.
    const bool waiting = kept && mark->outcome == AccountingWriteOutcome::notFound;
    if (waiting)
        WritesAwaitingTheirFile::markTold(WritesAwaitingTheirFile::Write::invoiceMark, sent.Id);
    // A question about the customer also reaches this line when `kept` is false, and is then told
    // as an invoice not marked.
    const QString text =
        waiting ? PaymentRequestSend::markWaitingMessage(sent.InvoiceNo, sent.AtpIdDemandePaiement)
                : invoiceNotMarkedText(sent, *mark);
    co_await showSendError(context, title, text);
}

// Tells that URSSAF already holds the request, then what became of the invoice mark, in two
// windows one after the other. When the first finds no window to open over, the second is not
// tried.
QCoro::Task<> tellFound(QPointer<QWidget> context, PaymentRequestSent sent)
{
    const QPointer<QWidget> told = OutcomeWindow::over(context);
    if (!told)
        co_return;
    // `afterDuplicate` separates two stories: URSSAF refused this very post because it had the
    // request already, or a search found the request with no second post made.
    const QString text = sent.afterDuplicate
                             ? PaymentRequestSend::foundAfterDuplicateMessage(
                                   sent.request.InvoiceNo, sent.request.AtpIdDemandePaiement)
                             : PaymentRequestSend::foundMessage(sent.request.InvoiceNo,
                                                                sent.request.AtpIdDemandePaiement);
    const ShowInformationOptions found{.dismissible = false,
                                       .messageText = text,
                                       .title = PaymentRequestSend::foundTitle(),
                                       .type = dialogInformations::successfull};
    co_await Dialogs::showInformation(told, found);
    co_await tellUnmarked(context, sent.request, sent.mark);
}

// A look-up that could not be made: URSSAF may hold the request.
QCoro::Task<> tellLookUpFailed(QPointer<QWidget> context, PaymentRequestSent sent)
{
    // Starts with the title and text of a plain look-up; both are replaced below when the look-up
    // followed a refusal for duplicate.
    QString title = PaymentRequestSend::lookupFailedTitle();
    QString text = PaymentRequestSend::lookupFailedMessage(sent.request.InvoiceNo, sent.failure);
    if (sent.afterDuplicate) {
        title = PaymentRequestSend::duplicateTitle();
        text = PaymentRequestSend::duplicateMessage(sent.request.InvoiceNo) +
               QStringLiteral("\n\nLa recherche n'a pas pu être faite\u00A0: ") +
               ApiCause::ofCall(sent.failure);
    }
    // Not dismissible, so the user has to press the button of a message about a request that
    // URSSAF may hold.
    co_await showSendError(context, title, text, false);
}

// Continues the sentence in `accepted`, which therefore must end without a full stop: "... sous la
// référence X", then "mais elle n'a pas pu être enregistrée".
QString notStoredText(const PaymentRequestSent &sent, const QString &accepted)
{
    // Each form of `why` ends with the full stop, because the text after it opens a new sentence.
    // An unexpected failure keeps the bare stop: its kind would tell the user nothing more.
    QString why = QStringLiteral(".");
    if (sent.stored == PaymentRequestSent::Stored::gone)
        why = QStringLiteral("\u00A0: elle n'y est plus (les données ont été supprimées pendant "
                             "l'envoi).");
    else if (sent.storeFailure != FailureKind::unexpected)
        why = QStringLiteral(" (") + OutsideFailure::text(sent.storeFailure) + QStringLiteral(").");
    return accepted +
           QStringLiteral("\n\nmais elle n'a pas pu être enregistrée dans "
                          "l'application") +
           why +
           QStringLiteral(" Notez cette référence\u00A0: la demande ne doit pas être envoyée une "
                          "nouvelle fois.");
}

// URSSAF accepted the send: told, with what could not be stored.
QCoro::Task<> tellAccepted(QPointer<QWidget> context, PaymentRequestSent sent)
{
    // The reference comes from URSSAF's answer when that was decoded as a SendRequestResponse,
    // else from the request. The two can differ: in the `sentMeanwhile` case the request holds the
    // reference that a search found.
    const QString reference = sent.answer.datasAs<SendRequestResponse>()
                                  ? sent.answer.datasAs<SendRequestResponse>()->idDemandePaiement
                                  : sent.request.AtpIdDemandePaiement;
    // Built before the switch because two situations use it: alone for a stored request, and as
    // the first half of notStoredText for one that could not be stored.
    QString accepted = PaymentRequestSend::successMessage(sent.request.InvoiceNo, reference);
    if (!sent.customerRenamed.isEmpty())
        accepted += QStringLiteral("\n\nClient de la facture dans Quarvo Compta\u00A0: ") +
                    sent.customerRenamed;
    // There is no default: a value added to Stored without a case here would leave the coroutine
    // without a window.
    switch (sent.stored) {
    case PaymentRequestSent::Stored::stored: {
        const QPointer<QWidget> told = OutcomeWindow::over(context);
        if (!told)
            co_return;
        const ShowInformationOptions success{
            .dismissible = false,
            .messageText = accepted,
            .title = QStringLiteral("Demande de paiement envoyée\u00A0!!"),
            .type = dialogInformations::successfull};
        co_await Dialogs::showInformation(told, success);
        // Told after the success window has closed, so the user first learns that the request is
        // at URSSAF and then what is left to do for the invoice.
        co_await tellUnmarked(context, sent.request, sent.mark);
        co_return;
    }
    // Two references exist here. If this post was accepted as D2 while a search had linked the
    // request to D1, the text says that D1 stays recorded and asks the user to have D2 cancelled.
    // Swapping the two would have the wrong request cancelled.
    case PaymentRequestSent::Stored::sentMeanwhile: {
        const QString title = QStringLiteral("Demande de paiement reçue deux fois par l'Urssaf");
        const QString text =
            QStringLiteral("L'Urssaf a accepté cet envoi de la demande de paiement pour la "
                           "facture n°") +
            sent.request.InvoiceNo + QStringLiteral(" sous la référence ") + reference +
            QStringLiteral(", alors qu'une recherche venait de la trouver à l'Urssaf sous la "
                           "référence ") +
            sent.request.AtpIdDemandePaiement +
            QStringLiteral(".\n\nLa demande reste enregistrée sous la référence ") +
            sent.request.AtpIdDemandePaiement +
            QStringLiteral(". Demandez à l'Urssaf d'annuler la demande ") + reference +
            QStringLiteral(".");
        co_await showSendError(context, title, text, false);
        co_return;
    }
    case PaymentRequestSent::Stored::gone:
    // Both cases mean that URSSAF has the request and the application has no record of its
    // reference. notStoredText words the difference between a deleted request and a failed write.
    case PaymentRequestSent::Stored::failed: {
        const QString title = QStringLiteral("Enregistrement de la demande impossible");
        // The stored request did not receive the reference, so a copy is given it; the message
        // about the invoice mark can then quote it.
        PaymentRequestModel sentRequest = sent.request;
        sentRequest.AtpIdDemandePaiement = reference;
        co_await showSendError(context, title, notStoredText(sent, accepted), false);
        // `false` says that no stored request keeps this mark, which rules out the text that
        // promises to write it later.
        co_await tellUnmarked(context, sentRequest, sent.mark, false);
        co_return;
    }
    }
}

// Tells what became of a send or a look-up: the one place that says each outcome.
QCoro::Task<> tellOutcome(QPointer<QWidget> context, PaymentRequestSent result)
{
    // Refers into `result`, which is a by-value parameter and so lives in the coroutine's frame
    // across each await below.
    const PaymentRequestModel &sent = result.request;
    // Each case ends with co_return, and there is no default. An outcome added to the enumeration
    // needs its own case, or it ends in silence.
    switch (result.outcome) {
    case SendOutcome::busy:
    case SendOutcome::notHeld:
        // Another road holds the request and tells its own end; a look-up alone tells nothing.
        co_return;
    case SendOutcome::gone: {
        // The number can be empty if the request was deleted before it was read; callers pass the
        // result through namingTheRequest first so that the list's copy supplies it.
        const QString text = PaymentRequestSend::goneMessage(sent.InvoiceNo);
        co_await showSendError(context, sendImpossibleTitle, text);
        co_return;
    }
    case SendOutcome::alreadySent:
        // Linked by a search before this road took it: nothing was posted.
        result.mark.reset();
        // With the mark reset, tellUnmarked returns at once and the user sees the single message
        // that URSSAF already has the request.
        co_await tellFound(context, result);
        co_return;
    case SendOutcome::wiping: {
        // The wipe's own text comes from backupUtils and is continued here after a colon, so it
        // has to read as an unfinished sentence.
        const QString text = backupUtils::wipeUnderWayText() +
                             QStringLiteral("\u00A0: la demande de paiement n'a pas été envoyée.\n"
                                            "Envoyez-la une fois l'opération terminée.");
        co_await showSendError(context, sendImpossibleTitle, text);
        co_return;
    }
    case SendOutcome::anotherFile: {
        const QString text = PaymentRequestSend::notInLinkedFileMessage(sent.InvoiceNo);
        co_await showSendError(context, sendImpossibleTitle, text);
        co_return;
    }
    case SendOutcome::otherProvider: {
        const QString text =
            PaymentRequestSend::otherProviderMessage(sent.InvoiceNo, result.provider);
        co_await showSendError(context, sendImpossibleTitle, text);
        co_return;
    }
    case SendOutcome::otherCustomer:
    case SendOutcome::customerQuestion: {
        // Both outcomes share one builder, which picks its wording from
        // `invoiceCustomer.question`. On the send path of run, `customerQuestion` comes this far
        // only when the second send returns it again, after the user has already said yes.
        const QString text = PaymentRequestSend::otherCustomerMessage(sent, result.invoiceCustomer);
        co_await showSendError(context, sendImpossibleTitle, text);
        co_return;
    }
    case SendOutcome::invoiceChanged: {
        // One outcome covers two kinds of change. When the customer record is still the request's
        // (`kept`), the differences of the invoice are listed; otherwise the message is about the
        // record itself, which calls for another remedy.
        const QString text =
            result.customerRecord == RequestCustomerRecord::kept
                ? PaymentRequestSend::invoiceChangedMessage(sent.InvoiceNo, result.invoiceChanges)
                : PaymentRequestSend::customerRecordMessage(sent, result.customerRecord,
                                                            result.customerRecordHolders,
                                                            result.invoiceCustomer);
        co_await showSendError(context, sendImpossibleTitle, text);
        co_return;
    }
    case SendOutcome::invoiceUnreadable: {
        // `unreadableAmount` is placed after a colon in the message, so it names what could not be
        // read and not a full sentence.
        const QString text =
            PaymentRequestSend::invoiceUnreadableMessage(sent.InvoiceNo, result.unreadableAmount);
        co_await showSendError(context, sendImpossibleTitle, text);
        co_return;
    }
    case SendOutcome::invoiceUnchecked: {
        // The invoice could not be compared with its file, which is not the same as finding it
        // changed: the text invites a new try instead of a new request.
        const QString text =
            PaymentRequestSend::uncheckedMessage(sent.InvoiceNo, result.checkFailure);
        co_await showSendError(context, sendImpossibleTitle, text);
        co_return;
    }
    case SendOutcome::doubtNotKept: {
        // This refusal comes before the post. The note of a send has to exist first, because it is
        // what makes the next attempt look the request up instead of posting it again.
        const QString text =
            PaymentRequestSend::doubtNotKeptMessage(sent.InvoiceNo, result.doubtFailure);
        co_await showSendError(context, sendImpossibleTitle, text);
        co_return;
    }
    case SendOutcome::unusable: {
        // Sending the same data again would meet the same refusal, so the text asks for the
        // request to be modified first.
        const QString text =
            QStringLiteral("La demande de paiement pour la facture n°") + sent.InvoiceNo +
            QStringLiteral(
                " ne peut pas être envoyée\u00A0: ses dates ou ses montants sont incomplets "
                "ou hors limites.\nModifiez la demande, puis envoyez-la à nouveau.");
        co_await showSendError(context, sendImpossibleTitle, text);
        co_return;
    }
    case SendOutcome::refused: {
        // Uses a confirmation box with a single close button instead of showSendError, so it has
        // to find its window and handle its absence itself.
        const QPointer<QWidget> told = OutcomeWindow::over(context);
        if (!told)
            co_return;
        const QString text = PaymentRequestSend::failureMessage(result.answer);
        const QString title = QStringLiteral("Echec d'envoi de la demande");
        const ShowConfirmOptions closeOnly{.buttons = dialogButtons::close, .dismissible = false};
        co_await Dialogs::showConfirm(told, text, title, closeOnly);
        co_return;
    }
    // The request left but no usable answer came back. The title avoids saying that the send
    // failed, since URSSAF may have recorded it, and the window has to be closed by its button.
    case SendOutcome::inDoubt: {
        const QString title = PaymentRequestSend::unconfirmedTitle();
        const QString text = PaymentRequestSend::unconfirmedMessage(sent.InvoiceNo, result.answer,
                                                                    result.remembered);
        co_await showSendError(context, title, text, false);
        co_return;
    }
    case SendOutcome::duplicateNotFound: {
        const QString title = PaymentRequestSend::duplicateTitle();
        // URSSAF refused the post as a duplicate, yet its search did not return the request. The
        // doubt therefore stays open, and the text says that the next send will search again.
        const QString text = PaymentRequestSend::duplicateMessage(sent.InvoiceNo);
        co_await showSendError(context, title, text, false);
        co_return;
    }
    case SendOutcome::lookUpFailed:
        co_await tellLookUpFailed(context, result);
        co_return;
    case SendOutcome::found:
        co_await tellFound(context, result);
        co_return;
    case SendOutcome::accepted:
        co_await tellAccepted(context, result);
        co_return;
    }
}

// A request deleted before the road could read it is named as the list read it.
PaymentRequestSent namingTheRequest(PaymentRequestSent result, const PaymentRequestModel &read)
{
    // The list's copy is used only for a `gone` result with a negative Id, meaning no request was
    // read into it. Other results keep their own request, which is more recent than the one shown
    // in the list.
    if (result.outcome == SendOutcome::gone && result.request.Id < 0)
        result.request = read;
    return result;
}

// Asks whether the invoice's customer the send found renamed wholly (`sent.invoiceCustomer`) is
// the request's; "Oui" keeps its names with the request's customer. None when nothing more is
// to be told (no window to ask over, or its names could not be kept: told).
QCoro::Task<std::optional<bool>> sameCustomer(QPointer<QWidget> context, PaymentRequestSent sent)
{
    // The three answers lead run to different ends: true sends again, false tells that the request
    // was not sent, and an empty value stops without a further window.
    const QPointer<QWidget> over = OutcomeWindow::over(context);
    if (!over)
        co_return std::nullopt;
    const QString question =
        PaymentRequestSend::customerQuestionMessage(sent.request, sent.invoiceCustomer);
    const QString title = PaymentRequestSend::customerQuestionTitle();
    // Not dismissible, so the question is settled by one of its two buttons and closing the window
    // cannot stand for an answer.
    const ShowConfirmOptions yesNo{.buttons = dialogButtons::yesno, .dismissible = false};
    const dialogReturn same = co_await Dialogs::showConfirm(over, question, title, yesNo);
    if (!same.ok())
        co_return false;
    // Declared outside the try because C++ does not allow co_await inside a catch handler: the
    // handler only fills this text, and the message is awaited after it.
    QString failure;
    try {
        // Has to succeed before true is returned. The second send checks the customer again, and
        // without the names kept here it would raise the same question.
        CustomerUtils::confirmAccountingCustomer(sent.request.IdCustomer, sent.invoiceCustomer.row);
        co_return true;
    } catch (const std::exception &error) {
        failure = OutsideFailure::forUser(error, QStringLiteral("PaymentRequestSend.sameCustomer"));
    }
    // Reached only from the catch, since the successful path has already returned. The user said
    // yes, but the request still must not go out without the names kept.
    const QString text = QStringLiteral("La demande de paiement pour la facture n°") +
                         sent.request.InvoiceNo +
                         QStringLiteral(" n'a pas été envoyée\u00A0: le client n'a pas pu être "
                                        "enregistré dans l'application (") +
                         failure + QStringLiteral(").");
    co_await showSendError(context, sendImpossibleTitle, text);
    co_return std::nullopt;
}

// " (référence X)": URSSAF's client identifier of the request, when it has one.
QString clientReference(const PaymentRequestModel &request)
{
    // The leading space is part of the result, so callers append it directly after a name. For
    // example "C7" gives " (référence C7)", and a request with no identifier adds nothing, not
    // even the space.
    return request.AtpIdClient.isEmpty()
               ? QString()
               : QStringLiteral(" (référence ") + request.AtpIdClient + u')';
}

// After a reason: nothing left for URSSAF.
QString notPosted()
{
    // Starts with the non-breaking space and colon that French typography wants and ends with a
    // full stop, so it follows a clause that has no punctuation of its own.
    return QStringLiteral("\u00A0: la demande de paiement n'a pas été envoyée, rien n'a été "
                          "transmis à l'Urssaf.");
}

// "facture n°F1 du 12 mars 2024 pour le client "Nom"", as the send's questions name a request.
QString invoiceAndCustomer(const PaymentRequestModel &request)
{
    // A request without an invoice date passes a default QDateTime, which Qt treats as invalid, so
    // the value is never read from an empty optional.
    return QStringLiteral("facture n°") + request.InvoiceNo + QStringLiteral(" du ") +
           Date::getLocalString(request.InvoiceDate.value_or(QDateTime())) +
           QStringLiteral(" pour le client \"") + request.CustomerDesc + u'"';
}

} // namespace

// The opening clause of a sentence that ApiUtils::connectForUser completes, hence no final
// punctuation. The deletion path passes its own clause in the same way.
QString PaymentRequestSend::notConnectedPrefix()
{
    return QStringLiteral("Pour envoyer une demande de paiement");
}

// Used for a request that is not in doubt. One in doubt gets verifyMessage instead, because a yes
// there starts a search and not a post.
QString PaymentRequestSend::confirmMessage(const PaymentRequestModel &request)
{
    return QStringLiteral("Confirmez-vous l'envoi de la demande de paiement correspondant à la ") +
           invoiceAndCustomer(request) + QStringLiteral("\u00A0?");
}

QString PaymentRequestSend::customerQuestionTitle()
{
    return QStringLiteral("Client de la facture à vérifier");
}

// Sets two names side by side: `customer.name` is the one the invoice carries in the connected
// file, `customer.kept` the one known for the request's customer. The user decides whether they
// are the same person, and a yes lets the request leave.
QString PaymentRequestSend::customerQuestionMessage(const PaymentRequestModel &request,
                                                    const RequestInvoiceOtherCustomer &customer)
{
    QString text = QStringLiteral("Dans le fichier de Quarvo Compta connecté, la facture n°") +
                   request.InvoiceNo + QStringLiteral(" est au nom de ") + customer.name +
                   QStringLiteral(", qui n'a rien de commun avec le client de la demande, ") +
                   customer.kept;
    // URSSAF's identifier is added after the request's customer, not after the invoice's, because
    // it is the customer the request will be sent for.
    if (!request.AtpIdClient.isEmpty())
        text +=
            QStringLiteral(" (inscrit à l'Urssaf sous la référence ") + request.AtpIdClient + u')';
    return text + QStringLiteral(".\n\nS'agit-il bien du même client\u00A0? La demande sera "
                                 "envoyée à l'Urssaf pour ce client.");
}

QString PaymentRequestSend::customerRefusedTitle()
{
    return QStringLiteral("Demande de paiement non envoyée");
}

// Shown after a "no" to the customer question. The first send had stopped at that question, so it
// can state that nothing reached URSSAF.
QString PaymentRequestSend::customerRefusedMessage(const PaymentRequestModel &request)
{
    return QStringLiteral("La demande de paiement pour la facture n°") + request.InvoiceNo +
           QStringLiteral(" n'a pas été envoyée, rien n'a été transmis à l'Urssaf.\nVérifiez le "
                          "client de cette facture dans Quarvo Compta, ou connectez le fichier "
                          "sur lequel la demande a été préparée.");
}

QString PaymentRequestSend::verifyTitle()
{
    return QStringLiteral("Vérification de l'envoi de la demande");
}

// Promises that nothing will be sent. run keeps this by calling only the look-up after a yes, and
// by asking a second question before it posts.
QString PaymentRequestSend::verifyMessage(const PaymentRequestModel &request)
{
    return QStringLiteral("L'Urssaf n'a pas confirmé l'envoi de la demande de paiement "
                          "correspondant à la ") +
           invoiceAndCustomer(request) +
           QStringLiteral(".\n\nL'application va demander à l'Urssaf si elle a reçu cette "
                          "demande. Rien ne lui sera envoyé.\n\nVoulez-vous lancer la "
                          "vérification\u00A0?");
}

// Combines the result of the look-up with a new question: a yes to it is what allows the post, not
// the earlier yes to the verification.
QString PaymentRequestSend::notHeldMessage(const QString &invoiceNo)
{
    return QStringLiteral("L'Urssaf ne détient pas la demande de paiement pour la facture n°") +
           invoiceNo +
           QStringLiteral("\u00A0: sa recherche ne l'a pas trouvée. Rien ne lui a été envoyé.\n\n"
                          "Voulez-vous envoyer la demande maintenant\u00A0?");
}

// Ends on the bare reference with no full stop, because tellAccepted may add a line about the
// customer's name and notStoredText goes on with "mais".
QString PaymentRequestSend::successMessage(const QString &invoiceNo,
                                           const QString &idDemandePaiement)
{
    return QStringLiteral("La demande de paiement pour la facture n°") + invoiceNo +
           QStringLiteral(" a bien été envoyée sur la platforme de l'urssaf sous la référence\u00A0"
                          ": \n\n ") +
           idDemandePaiement;
}

// For a mark held up by a locked file. The file is the right one, so the user has nothing to
// connect and the mark waits for the other program to release it.
QString PaymentRequestSend::markPendingMessage(const QString &invoiceNo,
                                               const QString &idDemandePaiement)
{
    return QStringLiteral("Le fichier de Quarvo Compta est occupé par un autre programme\u00A0: la "
                          "facture n°") +
           invoiceNo +
           QStringLiteral(
               " sera marquée comme transmise dès qu'il sera libéré. Rien n'est perdu\u00A0: "
               "la demande est enregistrée.\nRéférence de la demande à l'Urssaf\u00A0: ") +
           idDemandePaiement;
}

// For a pending mark whose failure is not a lock. Here waiting is not enough: the user has to
// connect the file before the invoice can be marked.
QString PaymentRequestSend::markUnlinkedMessage(const QString &invoiceNo,
                                                const QString &idDemandePaiement)
{
    return QStringLiteral("Aucun fichier de Quarvo Compta n'est connecté\u00A0: la facture n°") +
           invoiceNo +
           QStringLiteral(
               " sera marquée comme transmise dès que son fichier sera connecté. Rien "
               "n'est perdu\u00A0: la demande est enregistrée.\nRéférence de la demande à "
               "l'Urssaf\u00A0: ") +
           idDemandePaiement;
}

// A file is connected, but the invoice is not in it. This differs from the unlinked case in that
// another file must be connected, the one that holds the invoice.
QString PaymentRequestSend::markWaitingMessage(const QString &invoiceNo,
                                               const QString &idDemandePaiement)
{
    return QStringLiteral("La facture n°") + invoiceNo +
           QStringLiteral(
               " n'est pas dans le fichier de Quarvo Compta connecté\u00A0: elle sera "
               "marquée comme transmise dès que le fichier qui la contient sera "
               "connecté. Rien n'est perdu\u00A0: la demande est enregistrée.\nRéférence "
               "de la demande à l'Urssaf\u00A0: ") +
           idDemandePaiement;
}

QString PaymentRequestSend::markNotWrittenTitle()
{
    return QStringLiteral("Facture non marquée");
}

QString PaymentRequestSend::changedInvoiceMarkedTitle()
{
    return QStringLiteral("Facture modifiée depuis sa demande de paiement");
}

// `changes` stands between a colon and a full stop, so it must be a phrase without final
// punctuation. The mark has been written in this case; the text asks for a check of the request
// against the invoice, not for a new send.
QString PaymentRequestSend::changedInvoiceMarkedMessage(const QString &invoiceNo,
                                                        const QString &changes,
                                                        const QString &idDemandePaiement)
{
    return QStringLiteral("La facture n°") + invoiceNo +
           QStringLiteral(" a été modifiée dans Quarvo Compta depuis la préparation de sa demande "
                          "de paiement\u00A0: ") +
           changes +
           QStringLiteral(".\nElle a été marquée comme transmise à l'Urssaf, qui détient la "
                          "demande sous la référence ") +
           idDemandePaiement +
           QStringLiteral(
               "\u00A0: vérifiez que la demande transmise correspond toujours à la facture.");
}

// Gives both possible reasons, a file from another business or a deleted invoice, because the
// absence of the invoice alone does not tell which one applies.
QString PaymentRequestSend::notInLinkedFileMessage(const QString &invoiceNo)
{
    return QStringLiteral("La facture n°") + invoiceNo +
           QStringLiteral(
               " n'est pas dans le fichier de Quarvo Compta connecté\u00A0: la demande de "
               "paiement n'a pas été envoyée, rien n'a été transmis à l'Urssaf.\n"
               "Elle a pu être préparée sur le fichier d'une autre entreprise, dont le "
               "n° d'agrément (Nova) et le n° de SIRET ne sont pas ceux des paramètres, "
               "ou la facture a été supprimée. Connectez le fichier de Quarvo Compta "
               "sur lequel elle a été préparée, puis envoyez-la à nouveau.");
}

// Words three situations: a customer that may be the same one renamed, an invoice that no longer
// belongs to any customer of the file, and an invoice held by a different customer. The last two
// share their ending, which asks for another file.
QString PaymentRequestSend::otherCustomerMessage(const PaymentRequestModel &request,
                                                 const RequestInvoiceOtherCustomer &holder)
{
    QString text = QStringLiteral("La facture n°") + request.InvoiceNo;
    // Returns early because the remedy differs: no other file is needed, as run asks the customer
    // question when the user presses send again.
    if (holder.question) {
        return text + QStringLiteral(" est au nom de ") + holder.name +
               QStringLiteral(" dans le fichier de Quarvo Compta connecté, qui n'a rien de "
                              "commun avec le client de la demande, ") +
               holder.kept + clientReference(request) + notPosted() +
               QStringLiteral("\nAppuyez à nouveau sur «\u00A0Envoyer\u00A0»\u00A0: "
                              "l'application vous demandera s'il s'agit du même client.");
    }
    // An empty name means that the invoice's customer was not found in the file, so there is
    // nobody to name and no identifier to add.
    if (holder.name.isEmpty()) {
        text += QStringLiteral(" du fichier de Quarvo Compta connecté n'est plus celle d'aucun "
                               "client de ce fichier");
    } else {
        text +=
            QStringLiteral(" du fichier de Quarvo Compta connecté est au nom de ") + holder.name;
        // The identifier shown here belongs to the holder of the invoice; the request's own is
        // added further down through clientReference. Seeing both lets the user compare two
        // customers with similar names.
        if (!holder.idClient.isEmpty())
            text +=
                QStringLiteral(" (inscrit à l'Urssaf sous la référence ") + holder.idClient + u')';
    }
    text += QStringLiteral(", et non du client de la demande");
    // simplified() trims the ends and reduces inner runs of whitespace to one space, so "  Mme
    // Durand " becomes "Mme Durand". A description made of spaces becomes empty, and the comma
    // before it is then left out.
    const QString customer = request.CustomerDesc.simplified();
    if (!customer.isEmpty())
        text += QStringLiteral(", ") + customer;
    return text + clientReference(request) + notPosted() +
           QStringLiteral("\nLe fichier connecté n'est pas celui sur lequel "
                          "la demande a été préparée, ou ce client y a été modifié depuis. "
                          "Connectez le fichier de Quarvo Compta sur lequel elle a été préparée, "
                          "puis envoyez-la à nouveau.");
}

// The explanation and the remedy both come from LinkedProvider, whose first text must fit after a
// colon and carry its own final punctuation, as a new line follows it directly.
QString PaymentRequestSend::otherProviderMessage(const QString &invoiceNo,
                                                 const LinkedProvider &provider)
{
    return QStringLiteral("La demande de paiement pour la facture n°") + invoiceNo +
           QStringLiteral(" n'a pas été envoyée, rien n'a été transmis à l'Urssaf\u00A0: ") +
           provider.text() +
           QStringLiteral("\nAucune demande n'est envoyée depuis le fichier comptable d'un "
                          "autre prestataire. ") +
           LinkedProvider::remedyText();
}

// Unlike the messages that end by asking for a new send, this one asks for the request to be
// deleted and prepared again, because its stored data no longer match the invoice.
QString PaymentRequestSend::invoiceChangedMessage(const QString &invoiceNo, const QString &changes)
{
    return QStringLiteral("La facture n°") + invoiceNo +
           QStringLiteral(" a été modifiée dans Quarvo Compta depuis la préparation de la demande "
                          "de paiement\u00A0: ") +
           changes +
           QStringLiteral(".\nLa demande n'a pas été envoyée, rien n'a été transmis à l'Urssaf. "
                          "Supprimez-la, puis préparez-la à nouveau depuis la facture modifiée.");
}

// Expects a `record` other than `kept`, which tellOutcome sends to invoiceChangedMessage.
// `holders` is read in the shared case alone.
QString PaymentRequestSend::customerRecordMessage(const PaymentRequestModel &request,
                                                  RequestCustomerRecord record, int holders,
                                                  const RequestInvoiceOtherCustomer &holder)
{
    QString text = QStringLiteral("La facture n°") + request.InvoiceNo +
                   QStringLiteral(" est désormais au nom de ") + holder.name +
                   QStringLiteral(", une autre fiche client du fichier de Quarvo Compta "
                                  "connecté");
    // Name and identifier are joined once, since both branches place them in the middle of a
    // sentence. clientReference brings its own leading space.
    const QString customer = request.CustomerDesc.simplified() + clientReference(request);
    // Several records carry the identifier of the request's customer, so none can be picked. With
    // `holders` at 2 the text reads "et 2 fiches de ce fichier portent la référence", and the
    // remedy is to keep a single one.
    if (record == RequestCustomerRecord::shared) {
        return text + QStringLiteral(", et ") + QString::number(holders) +
               QStringLiteral(" fiches de ce fichier portent la référence à l'Urssaf du client "
                              "de la demande, ") +
               customer +
               QStringLiteral(", sans que l'application puisse savoir laquelle est la sienne") +
               notPosted() +
               QStringLiteral("\nDans Quarvo Compta, ne gardez qu'une fiche pour ce client, "
                              "celle qui porte ses factures, puis envoyez la demande à "
                              "nouveau.");
    }
    // The rest treats a customer whose record is gone from the file. Whether the invoice's new
    // holder is registered with URSSAF decides both this description and the remedy below.
    text += holder.registered
                ? QStringLiteral(", inscrite à l'Urssaf sous la référence ") + holder.idClient
                : QStringLiteral(", qui n'est pas inscrite à l'Urssaf");
    text += QStringLiteral(", alors que la fiche du client de la demande, ") + customer +
            QStringLiteral(", n'est plus dans ce fichier (supprimée, ou recréée sans sa "
                           "référence à l'Urssaf)") +
            notPosted() + u'\n';
    // A registered holder can have a new request at once. One that is not must first be
    // registered, as the text after this branch explains step by step.
    if (holder.registered)
        return text +
               QStringLiteral("Supprimez cette demande, puis préparez-la à nouveau depuis "
                              "la facture pour le client ") +
               holder.name + u'.';
    return text + QStringLiteral("Inscrivez la fiche ") + holder.name +
           QStringLiteral(" depuis la liste des clients (Menu [Fonctions] => [Inscrire vos "
                          "clients], «\u00A0Inscrire\u00A0» sur sa ligne), puis supprimez cette "
                          "demande et préparez-la à nouveau depuis la facture.");
}

// The sample amount comes from QuarvoComptaAmounts::Unreadable, next to the code that deals with
// amounts, so the advice does not carry a second copy of the expected format.
QString PaymentRequestSend::invoiceUnreadableMessage(const QString &invoiceNo,
                                                     const QString &unreadable)
{
    return QStringLiteral("Dans Quarvo Compta, la facture n°") + invoiceNo +
           QStringLiteral(" ne peut pas être lue\u00A0: ") + unreadable +
           QStringLiteral(".\nLa demande n'a pas été envoyée, rien n'a été transmis à l'Urssaf. "
                          "Corrigez ce montant dans Quarvo Compta (il s'écrit par exemple ") +
           QuarvoComptaAmounts::Unreadable::example() +
           QStringLiteral("), puis envoyez la demande.");
}

// Covers a check that could not be made, for the reason given by `failure`. It passes no judgement
// on the invoice and only suggests trying again shortly.
QString PaymentRequestSend::uncheckedMessage(const QString &invoiceNo, FailureKind failure)
{
    return QStringLiteral("La facture n°") + invoiceNo +
           QStringLiteral(" n'a pas pu être vérifiée dans le fichier de Quarvo Compta (") +
           OutsideFailure::text(failure) +
           QStringLiteral(
               ")\u00A0: la demande de paiement n'a pas été envoyée, rien n'a été transmis "
               "à l'Urssaf.\nRéessayez dans quelques instants.");
}

// Tells that the send was stopped because it could not be noted beforehand. Posting anyway would
// leave no trace to look up if URSSAF's answer were then lost.
QString PaymentRequestSend::doubtNotKeptMessage(const QString &invoiceNo, FailureKind failure)
{
    return QStringLiteral("La demande de paiement pour la facture n°") + invoiceNo +
           QStringLiteral(" n'a pas été envoyée, rien n'a été transmis à l'Urssaf\u00A0: l'envoi "
                          "n'a pas pu être noté au préalable dans l'application (") +
           OutsideFailure::text(failure) +
           QStringLiteral(").\nLibérez de la place sur le disque de l'application, puis "
                          "envoyez-la à nouveau.");
}

// Without an invoice number the sentence falls back to "La demande de paiement", so it does not
// end in a dangling "n°".
QString PaymentRequestSend::goneMessage(const QString &invoiceNo)
{
    const QString request =
        invoiceNo.isEmpty()
            ? QStringLiteral("La demande de paiement")
            : QStringLiteral("La demande de paiement pour la facture n°") + invoiceNo;
    return request + QStringLiteral(" n'a pas été envoyée\u00A0: elle a été supprimée de "
                                    "l'application entre-temps.");
}

// Tries the sources of an explanation from the most to the least precise, and the order decides
// the text: a refused token, a body refused before it left, URSSAF's own error, then whatever was
// received.
QString PaymentRequestSend::failureMessage(const ApiResponse &answer)
{
    // Tested first, so a 401 is told as a token problem even when its body also holds a decoded
    // error.
    if (answer.httpStatus == 401)
        return ApiCause::tokenRefused() + QStringLiteral("\nLa demande n'a pas été envoyée.");
    // Refused before it left: the value is named, nothing is unknown.
    if (answer.failure == ApiFailure::refusedBody)
        return ApiCause::of(answer) + QStringLiteral("\nLa demande n'a pas été envoyée.");
    // URSSAF's message and description are often close, so the description is added only when it
    // differs. With both equal to "Facture invalide" the phrase appears once after the code.
    if (const std::optional<ErrorResponse> &error = answer.error) {
        // The texts as received: the answer was decoded once, by its charset.
        QString text =
            QStringLiteral("Code erreur: ") + error->code + QStringLiteral("\n\n") + error->message;
        if (error->description != error->message)
            text += u'\n' + error->description;
        return text;
    }
    // Without a decoded error, takes the first thing available: the raw text, a response of the
    // success type written back as JSON, the cause of the failure, or a sentence saying that no
    // answer came.
    QString received;
    // An HTML page, such as one from a proxy, would be unreadable in a dialog, so it is replaced
    // by a text built from the status code.
    if (const QString *body = answer.datasAs<QString>())
        received = ApiCause::isHtmlPage(*body) ? ApiCause::htmlPageText(answer.httpStatus) : *body;
    else if (const SendRequestResponse *response = answer.datasAs<SendRequestResponse>())
        received = response->toJsonString();
    else if (const QString cause = ApiCause::of(answer); !cause.isEmpty())
        received = cause + QStringLiteral("\nLa demande n'a pas été envoyée.");
    else
        received = QStringLiteral("Aucune réponse du serveur de l'Urssaf.");
    return QStringLiteral("Erreur inconnue\u00A0!!") + QStringLiteral("\n\n") + received;
}

QString PaymentRequestSend::unconfirmedTitle()
{
    return QStringLiteral("Envoi de la demande non confirmé");
}

// Explains a post whose result is unknown. `remembered` tells whether the application noted the
// doubt, which decides if it can protect the user from a second send or must ask for care.
QString PaymentRequestSend::unconfirmedMessage(const QString &invoiceNo, const ApiResponse &answer,
                                               bool remembered)
{
    QString text = QStringLiteral("La demande de paiement pour la facture n°") + invoiceNo;
    // Needs both a server status and a complete exchange. A 503 with no failure is told as a
    // server error, while a 503 whose answer was cut short goes to the other branch and is
    // explained by its cause.
    if (answer.httpStatus >= 500 && answer.failure == ApiFailure::none) {
        // The server failed, perhaps after it stored the request.
        text += QStringLiteral(" a été transmise à l'Urssaf, dont le serveur a répondu par une "
                               "erreur\u00A0:\n") +
                failureMessage(answer);
    } else {
        // `ApiFailure::none` at this point means that an answer arrived without the reference: a
        // status of 200 whose body has no identifier is one example. Otherwise the cause of the
        // failed call is shown.
        const QString cause = answer.failure == ApiFailure::none
                                  ? QStringLiteral("La réponse de l'Urssaf ne contient pas la "
                                                   "référence de la demande.")
                                  : ApiCause::of(answer);
        text += QStringLiteral(" a été transmise à l'Urssaf, mais sa réponse n'est pas "
                               "parvenue à l'application.\n") +
                cause;
    }
    // The promise made here is carried out by run, which takes the look-up path for a request in
    // doubt before it offers any post.
    text +=
        QStringLiteral("\n\nL'Urssaf a peut-être reçu la demande\u00A0: avant tout nouvel envoi, "
                       "l'application vérifiera auprès de l'Urssaf si elle l'a enregistrée, "
                       "et ne l'enverra pas une seconde fois.");
    if (!remembered)
        text += QStringLiteral("\n\nCet envoi n'a pas pu être noté dans l'application\u00A0: ne "
                               "renvoyez pas la demande avant d'avoir vérifié par une recherche "
                               "sur la période qu'elle n'est pas à l'Urssaf.");
    // When the doubt was not noted, the paragraph added just above limits that promise: the next
    // send could not know that a search is needed, so the user is asked to make it.
    return text;
}

QString PaymentRequestSend::foundTitle()
{
    return QStringLiteral("Demande de paiement déjà reçue par l'Urssaf");
}

// For a request that a look-up found. No new post was made for it, which is why the text can say
// that it was not sent a second time.
QString PaymentRequestSend::foundMessage(const QString &invoiceNo, const QString &idDemandePaiement)
{
    return QStringLiteral("La demande de paiement pour la facture n°") + invoiceNo +
           QStringLiteral(" avait bien été reçue par l'Urssaf sous la référence\u00A0: \n\n ") +
           idDemandePaiement + QStringLiteral("\n\nElle n'a pas été envoyée une seconde fois.");
}

// Here a post did leave and URSSAF turned it down. The text has to say both that this send was
// refused and that the request is recorded, or the refusal would read as a failure.
QString PaymentRequestSend::foundAfterDuplicateMessage(const QString &invoiceNo,
                                                       const QString &idDemandePaiement)
{
    return QStringLiteral("L'Urssaf a refusé cet envoi de la demande de paiement pour la facture "
                          "n°") +
           invoiceNo +
           QStringLiteral("\u00A0: elle l'avait déjà reçue sous la référence\u00A0: \n\n ") +
           idDemandePaiement +
           QStringLiteral(
               "\n\nLa demande est enregistrée comme envoyée\u00A0; l'Urssaf n'en détient "
               "qu'une.");
}

QString PaymentRequestSend::lookupFailedTitle()
{
    return QStringLiteral("Vérification auprès de l'Urssaf impossible");
}

QString PaymentRequestSend::lookupFailedMessage(const QString &invoiceNo,
                                                const ApiResponse &failure)
{
    // Kept in a local because it is both shown and searched. A cause that contains "Réessayez",
    // with that capital, already gives the advice, and the closing "Réessayez plus tard." is then
    // left out; rewording the causes in ApiCause affects this test.
    const QString cause = ApiCause::ofCall(failure);
    QString text = QStringLiteral("La demande de paiement pour la facture n°") + invoiceNo +
                   QStringLiteral(" a peut-être déjà été reçue par l'Urssaf, et l'application "
                                  "n'a pas pu le vérifier\u00A0:\n") +
                   cause + QStringLiteral("\n\nElle n'a pas été envoyée à nouveau.");
    // Some causes already tell when to try again.
    if (!cause.contains(QStringLiteral("Réessayez")))
        text += QStringLiteral(" Réessayez plus tard.");
    return text;
}

QString PaymentRequestSend::duplicateTitle()
{
    return QStringLiteral("Demande déjà reçue par l'Urssaf");
}

// Also serves as the opening of the message for a look-up that failed after a duplicate refusal,
// where tellLookUpFailed appends the cause after a blank line. It therefore has to stand as a
// complete text.
QString PaymentRequestSend::duplicateMessage(const QString &invoiceNo)
{
    return QStringLiteral(
               "L'Urssaf a refusé cet envoi\u00A0: elle indique détenir déjà une demande "
               "de paiement pour la facture n°") +
           invoiceNo +
           QStringLiteral(" (ERR_FACTURE_DOUBLON), mais sa recherche ne l'a pas retrouvée.\n\n"
                          "La demande reste notée comme envoyée sans confirmation\u00A0: "
                          "l'application la recherchera de nouveau au prochain envoi et lors "
                          "des recherches sur la période.");
}

// Explains why the deletion is held back and offers the check in the same window. Deleting a
// request that URSSAF holds would lose the link between the two.
QString PaymentRequestSend::deletionInDoubtMessage()
{
    return QStringLiteral(
        "L'envoi de cette demande de paiement à l'Urssaf n'a pas été "
        "confirmé\u00A0: l'Urssaf l'a peut-être reçue. Elle ne peut être supprimée "
        "qu'une fois vérifié auprès de l'Urssaf qu'elle ne la détient pas.\n\n"
        "Voulez-vous le vérifier maintenant\u00A0?");
}

// Runs the checks in order: the application's own database, the connection, the provider's
// numbers, a send already under way, then the user's agreement. `onStored` goes on to the look-up
// and the send. The caller gets the last result reached, and the user has by then been told what
// there was to tell.
QCoro::Task<PaymentRequestSent> PaymentRequestSend::run(QPointer<QWidget> context,
                                                        PaymentRequestModel request,
                                                        SapRequestStatusList statusLabels,
                                                        OnStored onStored, ApiUtils::PressBusy busy)
{
    // The result carries the request as given from the start, so the early returns below still say
    // which request they are about.
    PaymentRequestSent result;
    result.request = request;
    // A send stores URSSAF's answer: refused while the own file is damaged.
    const bool damaged = co_await OwnDatabaseRefusal::refused(context);
    if (damaged)
        co_return result;
    const QString prefix = notConnectedPrefix();
    // `busy` is moved into this call and must not be used after it.
    if (!co_await ApiUtils::connectForUser(context, prefix, std::move(busy)))
        co_return result;
    if (!PaymentRequest::checkComplement2()) {
        const QString text = QStringLiteral(
            "Pour envoyer vos demandes, vous devez renseigner un n° d'agrément (Nova) ou un n° de "
            "SIRET valide.\nVous devez renseigner votre n° d'agrément (Nova) ainsi que votre n° "
            "de SIRET dans les paramètres de l'application (Menu [Fichier] => [Paramètres]).");
        // Checked after the connection and before any question, so the user is not asked to
        // confirm a send that the missing numbers would prevent.
        co_await showSendError(context, sendImpossibleTitle, text);
        co_return result;
    }
    // Ends silently, since the send under way tells its own outcome. The state can change while a
    // question is open, and the `busy` outcome answers for that later moment.
    if (RoadsInFlight::sending(request.Id))
        co_return result;
    // A send in doubt is looked up first, and posted only when the user asks for it then.
    if (requestIsInDoubt(request)) {
        const QString question = verifyMessage(request);
        const QString title = verifyTitle();
        const dialogReturn confirmed = co_await Dialogs::showConfirm(context, question, title);
        if (!confirmed.ok())
            co_return result;
        // Only the id is passed on, and the result brings back the request as the look-up read it,
        // which may be newer than the copy taken from the list.
        result = co_await PaymentRequestSending::lookUp(request.Id, onStored);
        result = namingTheRequest(result, request);
        // `notHeld` is the one outcome that lets the send go on. A failed look-up stops here like
        // the others, because posting while the doubt remains could give URSSAF the request twice.
        if (result.outcome != SendOutcome::notHeld) {
            co_await tellOutcome(context, result);
            co_return result;
        }
        // The look-up may have lasted long enough for the list to close, so a window is found
        // again instead of relying on `context`.
        const QPointer<QWidget> told = OutcomeWindow::over(context);
        if (!told)
            co_return result;
        const QString notHeld = notHeldMessage(result.request.InvoiceNo);
        const QString notHeldTitle = QStringLiteral("Demande non reçue par l'Urssaf");
        const ShowConfirmOptions yesNo{.buttons = dialogButtons::yesno, .dismissible = false};
        const dialogReturn send = co_await Dialogs::showConfirm(told, notHeld, notHeldTitle, yesNo);
        // After a "no" the result stays `notHeld`: the doubt was answered and nothing was posted.
        if (!send.ok())
            co_return result;
    } else {
        const QString question = confirmMessage(request);
        const QString confirmTitle = QStringLiteral("Envoi de la demande de paiement");
        const dialogReturn confirmed =
            co_await Dialogs::showConfirm(context, question, confirmTitle);
        if (!confirmed.ok())
            co_return result;
    }

    // Both branches meet here with the user's agreement given. The result of an earlier look-up is
    // replaced, so what is told below concerns the send alone.
    result = co_await PaymentRequestSending::send(request.Id, statusLabels, onStored);
    // Its invoice's customer renamed wholly in the file: sent only when the user says it is the
    // request's customer, once its names are kept.
    if (result.outcome == SendOutcome::customerQuestion) {
        const std::optional<bool> same = co_await sameCustomer(context, result);
        // sameCustomer has already told its failure or had no window to ask over, so nothing is
        // added.
        if (!same)
            co_return result;
        // The optional holds an answer from this point, and false is the user's "no". The result
        // returned remains `customerQuestion`.
        if (!*same) {
            const QString refusedTitle = customerRefusedTitle();
            const QString refused = customerRefusedMessage(result.request);
            co_await showSendError(context, refusedTitle, refused);
            co_return result;
        }
        // Sends from the start again, with its checks, now that the customer's names are kept.
        // There is no loop: if the same question came back, tellOutcome would explain it instead
        // of asking again.
        result = co_await PaymentRequestSending::send(request.Id, statusLabels, onStored);
    }
    // Must come before the telling, so that the message about a deleted request can give its
    // invoice number.
    result = namingTheRequest(result, request);
    co_await tellOutcome(context, result);
    co_return result;
}

// Clears the doubt before a deletion. A date comes back only when URSSAF was asked and does not
// hold the request; an empty value means that the deletion must not go on, whether the user
// declined, the connection failed or the look-up ended otherwise.
QCoro::Task<std::optional<QDateTime>>
PaymentRequestSend::settleBeforeDeletion(QPointer<QWidget> context, PaymentRequestModel request,
                                         OnStored onStored)
{
    // The question is opened directly over `context`, so a list that has already gone ends the
    // deletion here.
    if (!context)
        co_return std::nullopt;
    const QString question = deletionInDoubtMessage();
    const QString title = QStringLiteral("Suppression impossible");
    const ShowConfirmOptions yesNo{.buttons = dialogButtons::yesno, .dismissible = false};
    const dialogReturn lookUp = co_await Dialogs::showConfirm(context, question, title, yesNo);
    if (!lookUp.ok())
        co_return std::nullopt;
    // A clause of its own, since the user is about to check a request and not to send one.
    const QString prefix = QStringLiteral("Pour vérifier une demande de paiement");
    if (!co_await ApiUtils::connectForUser(context, prefix))
        co_return std::nullopt;
    PaymentRequestSent settled = co_await PaymentRequestSending::lookUp(request.Id, onStored);
    settled = namingTheRequest(settled, request);
    switch (settled.outcome) {
    case SendOutcome::notHeld:
        // Taken from the request as the look-up read it, not from the list's copy, so the caller
        // receives the date of the unconfirmed send that was actually checked.
        co_return settled.request.AtpUnconfirmedSendDate;
    // Every other outcome keeps the request. If it was found at URSSAF, the user learns its
    // reference here instead of losing the request; a `busy` one shows nothing, as its own road
    // will tell.
    default:
        co_await tellOutcome(context, settled);
        co_return std::nullopt;
    }
}
