#include "app/screens/paymentrequest/send/PaymentRequestSend.h"

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/api/Api.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/api/InFlightWork.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequest/PaymentRequestUtils.h"
#include "app/data/search/PaymentRequest.h"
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

bool markInvoice(const PaymentRequestModel &request)
{
    try {
        return QuarvoComptaAccountingDocumentDataSet::recordAcceptedRequest(
                   PaymentRequestUtils::invoiceOf(request), request.AtpIdDemandePaiement,
                   request.RequestSendDate.value_or(QDateTime::currentDateTime())) ==
               QuarvoComptaWriteResult::written;
    } catch (const SqlError &error) {
        warn(QStringLiteral("markInvoice"), error);
        return false;
    }
}

// The linked accounting file holds another invoice under the request's invoice Id: the request
// was prepared on another file (whose company the settings may not name). A file that cannot
// be read, or a row that is gone, tells nothing: the marking says so after the send.
bool preparedOnAnotherFile(const PaymentRequestModel &request)
{
    try {
        return QuarvoComptaAccountingDocumentDataSet::findRequestInvoice(
                   PaymentRequestUtils::invoiceOf(request)) == RequestInvoiceRow::other;
    } catch (const SqlError &error) {
        warn(QStringLiteral("preparedOnAnotherFile"), error);
        return false;
    }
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

QString PaymentRequestSend::failureMessage(const ApiResponse &answer)
{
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
        received = *body;
    else if (const SendRequestResponse *response = answer.datasAs<SendRequestResponse>())
        received = response->toJsonString();
    else
        received = QStringLiteral("Aucune réponse du serveur de l'Urssaf.");
    return QStringLiteral("Erreur inconnue !!") + QStringLiteral("\n\n") + received;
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

    if (preparedOnAnotherFile(*stored)) {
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
    const ApiResponse answer = co_await Api::sendRequest(body);
    const SendRequestResponse *response = answer.datasAs<SendRequestResponse>();

    // URSSAF holds the request as soon as it gives its identifier: that reference is stored
    // even when another value of the answer is missing.
    if (!answer.success || !response || response->idDemandePaiement.isEmpty()) {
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
    result.outcome = PaymentRequestSendOutcome::sent;
    result.requestStored = storeRequest(sent);
    result.invoiceMarked = markInvoice(sent);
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
    if (!result.invoiceMarked && context) {
        const QString title = QStringLiteral("Facture non marquée");
        const QString text = QStringLiteral("La facture n°") + sent.InvoiceNo +
                             QStringLiteral(" n'a pas pu être marquée comme transmise dans la "
                                            "base de données de Quarvo Compta.\nRéférence de la "
                                            "demande à l'Urssaf : ") +
                             sent.AtpIdDemandePaiement;
        co_await showError(context, title, text);
    }
    co_return result;
}
