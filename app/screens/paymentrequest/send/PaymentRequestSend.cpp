#include "app/screens/paymentrequest/send/PaymentRequestSend.h"

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/accounting/reader/AccountingReader.h"
#include "app/data/accounting/writes/AccountingWrites.h"
#include "app/data/api/Api.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/api/InFlightWork.h"
#include "app/data/api/PostOutcome.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequest/PaymentRequestUtils.h"
#include "app/data/search/PaymentRequest.h"
#include "app/data/search/UnconfirmedSends.h"
#include "app/screens/api_utils/ApiCause.h"
#include "app/screens/api_utils/ApiUtils.h"
#include "app/screens/paymentrequest/send/RequestsBeingSent.h"
#include "common/core/sql/SqlError.h"
#include "common/core/values/Date.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/dialogs/Dialogs.h"

#include <QDebug>

#include <optional>

namespace {

void warn(const QString &operation, const std::exception &error)
{
    qWarning().noquote() << QStringLiteral("**ERROR (PaymentRequestSend.%1) => ").arg(operation) +
                                QString::fromUtf8(error.what());
}

// The request as stored now; none when it is no longer stored (deleted) or cannot be read.
std::optional<PaymentRequestModel> storedRequest(qint64 id)
{
    try {
        PaymentRequestDataSet requests;
        if (requests.fill({.id = id}) > 0)
            return requests.rows()[0];
    } catch (const SqlError &error) {
        warn(QStringLiteral("storedRequest"), error);
    }
    return std::nullopt;
}

bool storeRequest(PaymentRequestModel &request)
{
    try {
        PaymentRequestDataSet requests;
        requests.sqlUpdateRow(request);
        return true;
    } catch (const SqlError &error) {
        warn(QStringLiteral("storeRequest"), error);
        return false;
    }
}


// The linked accounting file holds another invoice under the request's invoice Id: the request
// was prepared on another file (whose company the settings may not name). A file that cannot
// be read, or a row that is gone, tells nothing: the marking says so after the send.
QCoro::Task<bool> preparedOnAnotherFile(PaymentRequestModel request)
{
    // Its local customer is read here, on the interface thread; the invoice on the worker.
    RequestInvoice invoice;
    try {
        invoice = PaymentRequestUtils::invoiceOf(request);
    } catch (const SqlError &error) {
        warn(QStringLiteral("preparedOnAnotherFile"), error);
        co_return false;
    }
    std::function<RequestInvoiceRow(AccountingReadContext &)> find =
        [invoice](AccountingReadContext &context) {
            return QuarvoComptaAccountingDocumentDataSet::findRequestInvoice(context.connection(),
                                                                             invoice);
        };
    const QString kind = QStringLiteral("send.requestInvoice.%1").arg(request.Id);
    const AccountingRead<RequestInvoiceRow> found =
        co_await AccountingReader::shared().read<RequestInvoiceRow>(kind, std::move(find));
    if (!found.ok()) {
        qWarning().noquote() << "**ERROR (PaymentRequestSend.preparedOnAnotherFile) =>"
                             << found.error;
        co_return false;
    }
    co_return found.value == RequestInvoiceRow::other;
}

// Every argument of an awaited call is a named local: GCC 12 may destroy a temporary of a
// co_await expression twice.
QCoro::Task<> showError(QWidget *context, QString title, QString text)
{
    const ShowInformationOptions options{
        .messageText = text, .title = title, .type = dialogInformations::error};
    co_await Dialogs::showInformation(context, options);
}

QCoro::Task<> showNotConnected(QWidget *context)
{
    const QString prefix = PaymentRequestSend::notConnectedPrefix();
    co_await ApiUtils::notLoginMsg(context, prefix);
}

const QString impossibleTitle = QStringLiteral("Envoi de la demande impossible");

QString invoiceNotMarkedText(const PaymentRequestModel &sent, const AccountingWriteResult &mark)
{
    QString text = QStringLiteral("La facture n°") + sent.InvoiceNo +
                   QStringLiteral(" n'a pas pu être marquée comme transmise dans la "
                                  "base de données de Quarvo Compta");
    if (mark.outcome == AccountingWriteOutcome::failed)
        text += QStringLiteral(" (") + OutsideFailure::text(mark.failure) + u')';
    return text + QStringLiteral(".\nRéférence de la demande à l'Urssaf : ") +
           sent.AtpIdDemandePaiement;
}

// Tells an invoice mark that was not written: kept for a busy file, or failed.
QCoro::Task<> tellUnmarked(QPointer<QWidget> context, PaymentRequestModel sent,
                           AccountingWriteResult mark)
{
    if (mark.outcome == AccountingWriteOutcome::written)
        co_return;
    if (mark.outcome == AccountingWriteOutcome::pending) {
        const ShowInformationOptions pending{
            .messageText = PaymentRequestSend::markPendingMessage(sent.InvoiceNo,
                                                                  sent.AtpIdDemandePaiement),
            .title = QStringLiteral("Facture en attente de marquage"),
            .type = dialogInformations::information};
        co_await Dialogs::showInformation(context, pending);
        co_return;
    }
    const QString title = QStringLiteral("Facture non marquée");
    const QString text = invoiceNotMarkedText(sent, mark);
    co_await showError(context, title, text);
}

// Ends the road after a look-up of a send URSSAF did not confirm: found (the request is stored
// and its invoice marked as an accepted send does), or not known (nothing is posted).
// `afterDuplicate`: URSSAF had answered that it holds the invoice number.
QCoro::Task<PaymentRequestSendResult>
endLookUp(QPointer<QWidget> context, UnconfirmedSends::LookUp lookUp, PaymentRequestModel request,
          RequestsBeingSent::Claim claim, PaymentRequestSend::OnStored onStored,
          bool afterDuplicate = false)
{
    PaymentRequestSendResult result;
    result.request = request;
    if (lookUp.outcome == UnconfirmedSends::LookUp::Outcome::found) {
        result.outcome = PaymentRequestSendOutcome::sent;
        result.request = lookUp.request;
        result.requestStored = true;
        result.invoiceMarked = lookUp.mark.outcome == AccountingWriteOutcome::written;
        result.invoiceMarkPending = lookUp.mark.outcome == AccountingWriteOutcome::pending;
        // The lists show the request as sent before it is released for them.
        if (onStored)
            onStored(result.request);
        claim.release();
        if (!context)
            co_return result;
        const ShowInformationOptions found{
            .dismissible = false,
            .messageText = PaymentRequestSend::foundMessage(request.InvoiceNo,
                                                            lookUp.request.AtpIdDemandePaiement),
            .title = PaymentRequestSend::foundTitle(),
            .type = dialogInformations::successfull};
        co_await Dialogs::showInformation(context, found);
        if (context)
            co_await tellUnmarked(context, result.request, lookUp.mark);
        co_return result;
    }
    claim.release();
    result.outcome = PaymentRequestSendOutcome::inDoubt;
    // URSSAF may hold it: the user is told even when the list has been closed.
    const QPointer<QWidget> told = context ? context.data() : navigatorKey.currentContext();
    if (!told)
        co_return result;
    const bool failed = lookUp.outcome == UnconfirmedSends::LookUp::Outcome::failed;
    QString title = PaymentRequestSend::lookupFailedTitle();
    QString text = PaymentRequestSend::lookupFailedMessage(request.InvoiceNo, lookUp.failure);
    if (afterDuplicate) {
        title = PaymentRequestSend::duplicateTitle();
        text = PaymentRequestSend::duplicateMessage(request.InvoiceNo);
        if (failed)
            text += QStringLiteral("\n\nLa recherche n'a pas pu être faite : ") +
                    ApiCause::ofCall(lookUp.failure);
    }
    co_await showError(told, title, text);
    co_return result;
}

} // namespace

QString PaymentRequestSend::notConnectedPrefix()
{
    return QStringLiteral("Pour envoyer une demande de paiement");
}

QString PaymentRequestSend::confirmMessage(const PaymentRequestModel &request)
{
    return QStringLiteral("Confirmez-vous l'envoi de la demande de paiement correspondant à la "
                          "facture n°") +
           request.InvoiceNo + QStringLiteral(" du ") +
           Date::getLocalString(request.InvoiceDate.value_or(QDateTime())) +
           QStringLiteral(" pour le client \"") + request.CustomerDesc + QStringLiteral("\" ?");
}

QString PaymentRequestSend::successMessage(const QString &invoiceNo,
                                           const QString &idDemandePaiement)
{
    return QStringLiteral("La demande de paiement pour la facture n°") + invoiceNo +
           QStringLiteral(" a bien été envoyée sur la platforme de l'urssaf sous la référence "
                          ": \n\n ") +
           idDemandePaiement;
}

QString PaymentRequestSend::markPendingMessage(const QString &invoiceNo,
                                              const QString &idDemandePaiement)
{
    return QStringLiteral("Le fichier de Quarvo Compta est occupé par un autre programme : la "
                          "facture n°") +
           invoiceNo +
           QStringLiteral(" sera marquée comme transmise dès qu'il sera libéré. Rien n'est perdu : "
                          "la demande est enregistrée.\nRéférence de la demande à l'Urssaf : ") +
           idDemandePaiement;
}

QString PaymentRequestSend::failureMessage(const ApiResponse &answer)
{
    if (answer.httpStatus == 401)
        return ApiCause::tokenRefused() + QStringLiteral("\nLa demande n'a pas été envoyée.");
    const ErrorResponse *error = answer.errorAs<ErrorResponse>();
    if (!error)
        error = answer.datasAs<ErrorResponse>();
    if (error) {
        // The texts as received: the answer was decoded once, by its charset.
        QString text =
            QStringLiteral("Code erreur: ") + error->code + QStringLiteral("\n\n") + error->message;
        if (error->description != error->message)
            text += u'\n' + error->description;
        return text;
    }
    QString received;
    if (const QString *body = answer.datasAs<QString>())
        received = ApiCause::isHtmlPage(*body) ? ApiCause::htmlPageText(answer.httpStatus) : *body;
    else if (const SendRequestResponse *response = answer.datasAs<SendRequestResponse>())
        received = response->toJsonString();
    else if (const QString cause = ApiCause::of(answer); !cause.isEmpty())
        received = cause + QStringLiteral("\nLa demande n'a pas été envoyée.");
    else
        received = QStringLiteral("Aucune réponse du serveur de l'Urssaf.");
    return QStringLiteral("Erreur inconnue !!") + QStringLiteral("\n\n") + received;
}

QString PaymentRequestSend::unconfirmedTitle()
{
    return QStringLiteral("Envoi de la demande non confirmé");
}

QString PaymentRequestSend::unconfirmedMessage(const QString &invoiceNo, const ApiResponse &answer,
                                               bool remembered)
{
    const QString cause = answer.failure == ApiFailure::none
                              ? QStringLiteral("La réponse de l'Urssaf ne contient pas la "
                                               "référence de la demande.")
                              : ApiCause::of(answer);
    QString text = QStringLiteral("La demande de paiement pour la facture n°") + invoiceNo +
                   QStringLiteral(" a été transmise à l'Urssaf, mais sa réponse n'est pas "
                                  "parvenue à l'application.\n") +
                   cause +
                   QStringLiteral("\n\nL'Urssaf a peut-être reçu la demande : avant tout "
                                  "nouvel envoi, l'application vérifiera auprès de l'Urssaf si "
                                  "elle l'a enregistrée, et ne l'enverra pas une seconde fois.");
    if (!remembered)
        text += QStringLiteral("\n\nCet envoi n'a pas pu être noté dans l'application : ne "
                               "renvoyez pas la demande avant d'avoir vérifié par une recherche "
                               "sur la période qu'elle n'est pas à l'Urssaf.");
    return text;
}

QString PaymentRequestSend::foundTitle()
{
    return QStringLiteral("Demande de paiement déjà reçue par l'Urssaf");
}

QString PaymentRequestSend::foundMessage(const QString &invoiceNo, const QString &idDemandePaiement)
{
    return QStringLiteral("La demande de paiement pour la facture n°") + invoiceNo +
           QStringLiteral(" avait bien été reçue par l'Urssaf sous la référence : \n\n ") +
           idDemandePaiement + QStringLiteral("\n\nElle n'a pas été envoyée une seconde fois.");
}

QString PaymentRequestSend::lookupFailedTitle()
{
    return QStringLiteral("Vérification auprès de l'Urssaf impossible");
}

QString PaymentRequestSend::lookupFailedMessage(const QString &invoiceNo,
                                                const ApiResponse &failure)
{
    return QStringLiteral("La demande de paiement pour la facture n°") + invoiceNo +
           QStringLiteral(" a peut-être déjà été reçue par l'Urssaf, et l'application n'a pas "
                          "pu le vérifier :\n") +
           ApiCause::ofCall(failure) +
           QStringLiteral("\n\nElle n'a pas été envoyée à nouveau. Réessayez plus tard.");
}

QString PaymentRequestSend::duplicateTitle()
{
    return QStringLiteral("Demande déjà reçue par l'Urssaf");
}

QString PaymentRequestSend::duplicateMessage(const QString &invoiceNo)
{
    return QStringLiteral("L'Urssaf indique détenir déjà une demande de paiement pour la "
                          "facture n°") +
           invoiceNo +
           QStringLiteral(" (ERR_FACTURE_DOUBLON), mais sa recherche ne l'a pas retrouvée.\n\n"
                          "La demande n'a pas été envoyée une seconde fois : l'application la "
                          "recherchera de nouveau au prochain envoi et lors des recherches sur "
                          "la période.");
}

QCoro::Task<PaymentRequestSendResult> PaymentRequestSend::run(QPointer<QWidget> context,
                                                              PaymentRequestModel request,
                                                              SapRequestStatusList statusLabels,
                                                              OnStored onStored)
{
    PaymentRequestSendResult result;
    result.request = request;

    if (!ApiAccess.check()) {
        co_await showNotConnected(context);
        co_return result;
    }
    if (!PaymentRequest::checkComplement2()) {
        const QString text = QStringLiteral(
            "Pour envoyer vos demandes, vous devez renseigner un n° d'agrément (Nova) ou un n° de "
            "SIRET valide.\nVous devez renseigner votre n° d'agrément (Nova) ainsi que votre n° "
            "de SIRET dans les paramètres de l'application (Menu [Fichier] => [Paramètres]).");
        co_await showError(context, impossibleTitle, text);
        co_return result;
    }
    if (RequestsBeingSent::contains(request.Id))
        co_return result;
    const QString question = confirmMessage(request);
    const QString confirmTitle = QStringLiteral("Envoi de la demande de paiement");
    const dialogReturn confirmed = co_await Dialogs::showConfirm(context, question, confirmTitle);
    if (!confirmed.ok())
        co_return result;

    // From here on one road at a time per request: a second confirmation stops here.
    RequestsBeingSent::Claim claim = RequestsBeingSent::claim(request.Id);
    if (!claim.held())
        co_return result;
    const std::optional<PaymentRequestModel> stored = storedRequest(request.Id);
    if (!stored)
        co_return result;
    if (stored->RequestSend || !stored->AtpIdDemandePaiement.isEmpty()) {
        result.outcome = PaymentRequestSendOutcome::alreadySent;
        result.request = *stored;
        result.requestStored = true;
        if (onStored)
            onStored(result.request);
        co_return result;
    }

    const bool anotherFile = co_await preparedOnAnotherFile(*stored);
    if (anotherFile) {
        claim.release();
        const QString text =
            QStringLiteral("La demande de paiement pour la facture n°") + stored->InvoiceNo +
            QStringLiteral(" a été préparée sur un autre fichier de Quarvo Compta que celui qui "
                           "est connecté : elle n'est pas envoyée, car le n° d'agrément (Nova) "
                           "ou le n° de SIRET des paramètres peut être celui d'une autre "
                           "entreprise.\nConnectez le fichier de Quarvo Compta sur lequel elle "
                           "a été préparée, puis envoyez-la à nouveau.");
        co_await showError(context, impossibleTitle, text);
        co_return result;
    }

    const QString body = stored->toAPIJsonString();
    if (body.isEmpty()) {
        claim.release();
        const QString text =
            QStringLiteral("La demande de paiement pour la facture n°") + stored->InvoiceNo +
            QStringLiteral(" ne peut pas être envoyée : ses dates ou ses montants sont incomplets "
                           "ou hors limites.\nModifiez la demande, puis envoyez-la à nouveau.");
        co_await showError(context, impossibleTitle, text);
        co_return result;
    }

    InFlightWork::Guard working = InFlightWork::hold();
    // A send URSSAF did not confirm is looked up before anything is posted again.
    if (stored->AtpUnconfirmedSendDate) {
        const QList<QDate> days = UnconfirmedSends::lookupDays(*stored);
        const UnconfirmedSends::LookUp lookUp = co_await UnconfirmedSends::lookUp(*stored, days);
        if (lookUp.outcome != UnconfirmedSends::LookUp::Outcome::notFound) {
            working.release();
            const PaymentRequestModel looked = *stored;
            co_return co_await endLookUp(context, lookUp, looked, std::move(claim), onStored);
        }
    }

    const QDateTime postedAt = QDateTime::currentDateTime();
    const ApiResponse answer = co_await Api::sendRequest(body);
    const PostOutcome outcome = PostOutcomes::ofPaymentRequest(answer);
    const SendRequestResponse *response = answer.datasAs<SendRequestResponse>();

    if (outcome == PostOutcome::duplicateInvoice) {
        // URSSAF holds a request for this invoice: it is looked up, never posted again.
        PaymentRequestModel pending = *stored;
        if (!pending.AtpUnconfirmedSendDate) {
            PaymentRequestUtils::setUnconfirmedSendDate(pending.Id, postedAt);
            pending.AtpUnconfirmedSendDate = postedAt;
        }
        const QList<QDate> days = UnconfirmedSends::lookupDays(pending, {postedAt});
        const UnconfirmedSends::LookUp lookUp = co_await UnconfirmedSends::lookUp(pending, days);
        working.release();
        const bool afterDuplicate = true;
        co_return co_await endLookUp(context, lookUp, pending, std::move(claim), onStored,
                                     afterDuplicate);
    }
    if (outcome == PostOutcome::inDoubt) {
        // Never taken for a refusal: URSSAF may hold it. An earlier unconfirmed send keeps its
        // time: URSSAF refuses a second request for the invoice, so the first is the one it
        // may hold.
        const bool remembered = stored->AtpUnconfirmedSendDate ||
                                PaymentRequestUtils::setUnconfirmedSendDate(stored->Id, postedAt);
        working.release();
        claim.release();
        result.outcome = PaymentRequestSendOutcome::inDoubt;
        result.request.AtpUnconfirmedSendDate = stored->AtpUnconfirmedSendDate.value_or(postedAt);
        const QPointer<QWidget> told = context ? context.data() : navigatorKey.currentContext();
        if (told) {
            const QString title = unconfirmedTitle();
            const QString text = unconfirmedMessage(stored->InvoiceNo, answer, remembered);
            co_await showError(told, title, text);
        }
        co_return result;
    }
    if (outcome != PostOutcome::accepted || !response) {
        working.release();
        claim.release();
        result.outcome = PaymentRequestSendOutcome::refused;
        if (context) {
            const QString text = failureMessage(answer);
            const QString title = QStringLiteral("Echec d'envoi de la demande");
            const ShowConfirmOptions closeOnly{.buttons = dialogButtons::close,
                                               .dismissible = false};
            co_await Dialogs::showConfirm(context, text, title, closeOnly);
        }
        co_return result;
    }

    PaymentRequestModel sent = *stored;
    sent.AtpIdDemandePaiement = response->idDemandePaiement;
    sent.StatusCode = response->statut;
    sent.StatusLabel = statusLabels.titleOfCode(response->statut);
    sent.RequestSendDate = QDateTime::currentDateTime();
    sent.RequestSend = true;
    sent.AtpUnconfirmedSendDate.reset();
    result.outcome = PaymentRequestSendOutcome::sent;
    result.requestStored = storeRequest(sent);
    if (result.requestStored && stored->AtpUnconfirmedSendDate)
        PaymentRequestUtils::setUnconfirmedSendDate(sent.Id, std::nullopt);
    // Off the interface thread; a busy accounting file keeps the mark for later.
    const AccountingWriteResult mark = co_await AccountingWrites::invoiceSent(sent);
    result.invoiceMarked = mark.outcome == AccountingWriteOutcome::written;
    result.invoiceMarkPending = mark.outcome == AccountingWriteOutcome::pending;
    result.request = sent;
    working.release();
    // The lists show the request as sent before it is released for them.
    if (onStored)
        onStored(sent);
    claim.release();

    // A send stored in part is told even when the list has been closed.
    if (!context && !(result.requestStored && result.invoiceMarked))
        context = navigatorKey.currentContext();
    if (!context)
        co_return result;
    const QString accepted = successMessage(sent.InvoiceNo, sent.AtpIdDemandePaiement);
    if (!result.requestStored) {
        const QString title = QStringLiteral("Enregistrement de la demande impossible");
        const QString text =
            accepted + QStringLiteral("\n\nmais elle n'a pas pu être enregistrée dans "
                                      "l'application. Notez cette référence : la demande ne doit "
                                      "pas être envoyée une nouvelle fois.");
        co_await showError(context, title, text);
    } else {
        const ShowInformationOptions success{.dismissible = false,
                                             .messageText = accepted,
                                             .title =
                                                 QStringLiteral("Demande de paiement envoyée !!"),
                                             .type = dialogInformations::successfull};
        co_await Dialogs::showInformation(context, success);
    }
    if (context)
        co_await tellUnmarked(context, sent, mark);
    co_return result;
}
