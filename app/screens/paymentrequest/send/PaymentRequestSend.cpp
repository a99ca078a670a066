#include "app/screens/paymentrequest/send/PaymentRequestSend.h"

#include "app/data/api/ApiAccessDatas.h"
#include "app/data/paymentrequest/PaymentRequest.h"
#include "app/data/roads/RoadsInFlight.h"
#include "app/screens/api_utils/ApiCause.h"
#include "app/screens/api_utils/ApiUtils.h"
#include "app/screens/common/OwnDatabaseRefusal.h"
#include "common/core/values/Date.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/dialogs/Dialogs.h"

namespace {

using SendOutcome = PaymentRequestSent::Outcome;

const QString sendImpossibleTitle = QStringLiteral("Envoi de la demande impossible");

// Every argument of an awaited call is a named local: GCC 12 may destroy a temporary of a
// co_await expression twice. `dismissible` false: only its own button closes it.
QCoro::Task<> showSendError(QWidget *context, QString title, QString text, bool dismissible = true)
{
    const ShowInformationOptions options{.dismissible = dismissible,
                                         .messageText = text,
                                         .title = title,
                                         .type = dialogInformations::error};
    co_await Dialogs::showInformation(context, options);
}

// The list when it lives, else the application's window: for what must be told anyway.
QPointer<QWidget> toldOver(const QPointer<QWidget> &context)
{
    return context ? context : QPointer<QWidget>(navigatorKey.currentContext());
}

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

// Tells an invoice mark that was not written: owed for a busy file, or failed.
QCoro::Task<> tellUnmarked(QPointer<QWidget> context, PaymentRequestModel sent,
                           std::optional<AccountingWriteResult> mark)
{
    if (!context || !mark || mark->outcome == AccountingWriteOutcome::written)
        co_return;
    if (mark->outcome == AccountingWriteOutcome::pending) {
        const ShowInformationOptions pending{
            .messageText =
                PaymentRequestSend::markPendingMessage(sent.InvoiceNo, sent.AtpIdDemandePaiement),
            .title = QStringLiteral("Facture en attente de marquage"),
            .type = dialogInformations::information};
        co_await Dialogs::showInformation(context, pending);
        co_return;
    }
    const QString title = QStringLiteral("Facture non marquée");
    const QString text = invoiceNotMarkedText(sent, *mark);
    co_await showSendError(context, title, text);
}

QCoro::Task<> tellFound(QPointer<QWidget> context, PaymentRequestSent sent)
{
    if (!context)
        co_return;
    const QString text = sent.afterDuplicate
                             ? PaymentRequestSend::foundAfterDuplicateMessage(
                                   sent.request.InvoiceNo, sent.request.AtpIdDemandePaiement)
                             : PaymentRequestSend::foundMessage(sent.request.InvoiceNo,
                                                                sent.request.AtpIdDemandePaiement);
    const ShowInformationOptions found{.dismissible = false,
                                       .messageText = text,
                                       .title = PaymentRequestSend::foundTitle(),
                                       .type = dialogInformations::successfull};
    co_await Dialogs::showInformation(context, found);
    co_await tellUnmarked(context, sent.request, sent.mark);
}

// A look-up that could not be made, told over the application's window when the list is gone:
// URSSAF may hold the request.
QCoro::Task<> tellLookUpFailed(QPointer<QWidget> context, PaymentRequestSent sent)
{
    const QPointer<QWidget> told = toldOver(context);
    if (!told)
        co_return;
    QString title = PaymentRequestSend::lookupFailedTitle();
    QString text = PaymentRequestSend::lookupFailedMessage(sent.request.InvoiceNo, sent.failure);
    if (sent.afterDuplicate) {
        title = PaymentRequestSend::duplicateTitle();
        text = PaymentRequestSend::duplicateMessage(sent.request.InvoiceNo) +
               QStringLiteral("\n\nLa recherche n'a pas pu être faite : ") +
               ApiCause::ofCall(sent.failure);
    }
    co_await showSendError(told, title, text, false);
}

QString notStoredText(const PaymentRequestSent &sent, const QString &accepted)
{
    QString why = QStringLiteral(".");
    if (sent.stored == PaymentRequestSent::Stored::gone)
        why = QStringLiteral(" : elle n'y est plus (les données ont été supprimées pendant "
                             "l'envoi).");
    else if (sent.storeFailure != FailureKind::unexpected)
        why = QStringLiteral(" (") + OutsideFailure::text(sent.storeFailure) + QStringLiteral(").");
    return accepted +
           QStringLiteral("\n\nmais elle n'a pas pu être enregistrée dans "
                          "l'application") +
           why +
           QStringLiteral(" Notez cette référence : la demande ne doit pas être envoyée une "
                          "nouvelle fois.");
}

// URSSAF accepted the send: told, with what could not be stored, also when the list has been
// closed meanwhile.
QCoro::Task<> tellAccepted(QPointer<QWidget> context, PaymentRequestSent sent)
{
    const QString reference = sent.answer.datasAs<SendRequestResponse>()
                                  ? sent.answer.datasAs<SendRequestResponse>()->idDemandePaiement
                                  : sent.request.AtpIdDemandePaiement;
    const QString accepted = PaymentRequestSend::successMessage(sent.request.InvoiceNo, reference);
    const bool complete = sent.stored == PaymentRequestSent::Stored::stored && sent.mark &&
                          sent.mark->outcome == AccountingWriteOutcome::written;
    if (!context && !complete)
        context = toldOver(context);
    if (!context)
        co_return;
    switch (sent.stored) {
    case PaymentRequestSent::Stored::stored: {
        const ShowInformationOptions success{.dismissible = false,
                                             .messageText = accepted,
                                             .title =
                                                 QStringLiteral("Demande de paiement envoyée !!"),
                                             .type = dialogInformations::successfull};
        co_await Dialogs::showInformation(context, success);
        co_await tellUnmarked(context, sent.request, sent.mark);
        co_return;
    }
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
    case PaymentRequestSent::Stored::failed: {
        const QString title = QStringLiteral("Enregistrement de la demande impossible");
        PaymentRequestModel sentRequest = sent.request;
        sentRequest.AtpIdDemandePaiement = reference;
        co_await showSendError(context, title, notStoredText(sent, accepted), false);
        co_await tellUnmarked(context, sentRequest, sent.mark);
        co_return;
    }
    }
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
    if (const std::optional<ErrorResponse> &error = answer.error) {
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
    QString text = QStringLiteral("La demande de paiement pour la facture n°") + invoiceNo;
    if (answer.httpStatus >= 500 && answer.failure == ApiFailure::none) {
        // The server failed, perhaps after it stored the request.
        text += QStringLiteral(" a été transmise à l'Urssaf, dont le serveur a répondu par une "
                               "erreur :\n") +
                failureMessage(answer);
    } else {
        const QString cause = answer.failure == ApiFailure::none
                                  ? QStringLiteral("La réponse de l'Urssaf ne contient pas la "
                                                   "référence de la demande.")
                                  : ApiCause::of(answer);
        text += QStringLiteral(" a été transmise à l'Urssaf, mais sa réponse n'est pas "
                               "parvenue à l'application.\n") +
                cause;
    }
    text += QStringLiteral("\n\nL'Urssaf a peut-être reçu la demande : avant tout nouvel envoi, "
                           "l'application vérifiera auprès de l'Urssaf si elle l'a enregistrée, "
                           "et ne l'enverra pas une seconde fois.");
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

QString PaymentRequestSend::foundAfterDuplicateMessage(const QString &invoiceNo,
                                                       const QString &idDemandePaiement)
{
    return QStringLiteral("L'Urssaf a refusé cet envoi de la demande de paiement pour la facture "
                          "n°") +
           invoiceNo + QStringLiteral(" : elle l'avait déjà reçue sous la référence : \n\n ") +
           idDemandePaiement +
           QStringLiteral("\n\nLa demande est enregistrée comme envoyée ; l'Urssaf n'en détient "
                          "qu'une.");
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
    return QStringLiteral("L'Urssaf a refusé cet envoi : elle indique détenir déjà une demande "
                          "de paiement pour la facture n°") +
           invoiceNo +
           QStringLiteral(" (ERR_FACTURE_DOUBLON), mais sa recherche ne l'a pas retrouvée.\n\n"
                          "La demande reste notée comme envoyée sans confirmation : "
                          "l'application la recherchera de nouveau au prochain envoi et lors "
                          "des recherches sur la période.");
}

QString PaymentRequestSend::deletionInDoubtMessage()
{
    return QStringLiteral("L'envoi de cette demande de paiement à l'Urssaf n'a pas été "
                          "confirmé : l'Urssaf l'a peut-être reçue. Elle ne peut être supprimée "
                          "qu'une fois vérifié auprès de l'Urssaf qu'elle ne la détient pas.\n\n"
                          "Voulez-vous le vérifier maintenant ?");
}

QCoro::Task<PaymentRequestSent> PaymentRequestSend::run(QPointer<QWidget> context,
                                                        PaymentRequestModel request,
                                                        SapRequestStatusList statusLabels,
                                                        OnStored onStored)
{
    PaymentRequestSent result;
    result.request = request;
    // A send stores URSSAF's answer: refused while the own file is damaged.
    const bool damaged = co_await OwnDatabaseRefusal::refused(context);
    if (damaged)
        co_return result;
    if (!ApiAccess.check()) {
        const QString prefix = notConnectedPrefix();
        co_await ApiUtils::notLoginMsg(context, prefix);
        co_return result;
    }
    if (!PaymentRequest::checkComplement2()) {
        const QString text = QStringLiteral(
            "Pour envoyer vos demandes, vous devez renseigner un n° d'agrément (Nova) ou un n° de "
            "SIRET valide.\nVous devez renseigner votre n° d'agrément (Nova) ainsi que votre n° "
            "de SIRET dans les paramètres de l'application (Menu [Fichier] => [Paramètres]).");
        co_await showSendError(context, sendImpossibleTitle, text);
        co_return result;
    }
    if (RoadsInFlight::sending(request.Id))
        co_return result;
    const QString question = confirmMessage(request);
    const QString confirmTitle = QStringLiteral("Envoi de la demande de paiement");
    const dialogReturn confirmed = co_await Dialogs::showConfirm(context, question, confirmTitle);
    if (!confirmed.ok())
        co_return result;

    result = co_await PaymentRequestSending::send(request.Id, statusLabels, onStored);
    const PaymentRequestModel &sent = result.request;
    switch (result.outcome) {
    case SendOutcome::busy:
    case SendOutcome::gone:
    case SendOutcome::alreadySent:
    case SendOutcome::notHeld:
        co_return result;
    case SendOutcome::wiping: {
        const QString text =
            QStringLiteral("Les données de l'application sont en cours de suppression ou de "
                           "restauration : la demande de paiement n'a pas été envoyée.\n"
                           "Envoyez-la une fois l'opération terminée.");
        co_await showSendError(context, sendImpossibleTitle, text);
        co_return result;
    }
    case SendOutcome::anotherFile: {
        const QString text =
            QStringLiteral("La demande de paiement pour la facture n°") + sent.InvoiceNo +
            QStringLiteral(" a été préparée sur un autre fichier de Quarvo Compta que celui qui "
                           "est connecté : elle n'est pas envoyée, car le n° d'agrément (Nova) "
                           "ou le n° de SIRET des paramètres peut être celui d'une autre "
                           "entreprise.\nConnectez le fichier de Quarvo Compta sur lequel elle "
                           "a été préparée, puis envoyez-la à nouveau.");
        co_await showSendError(context, sendImpossibleTitle, text);
        co_return result;
    }
    case SendOutcome::unusable: {
        const QString text =
            QStringLiteral("La demande de paiement pour la facture n°") + sent.InvoiceNo +
            QStringLiteral(" ne peut pas être envoyée : ses dates ou ses montants sont incomplets "
                           "ou hors limites.\nModifiez la demande, puis envoyez-la à nouveau.");
        co_await showSendError(context, sendImpossibleTitle, text);
        co_return result;
    }
    case SendOutcome::refused: {
        if (!context)
            co_return result;
        const QString text = failureMessage(result.answer);
        const QString title = QStringLiteral("Echec d'envoi de la demande");
        const ShowConfirmOptions closeOnly{.buttons = dialogButtons::close, .dismissible = false};
        co_await Dialogs::showConfirm(context, text, title, closeOnly);
        co_return result;
    }
    case SendOutcome::inDoubt: {
        // URSSAF may hold it: the user is told even when the list has been closed.
        const QPointer<QWidget> told = toldOver(context);
        if (!told)
            co_return result;
        const QString title = unconfirmedTitle();
        const QString text = unconfirmedMessage(sent.InvoiceNo, result.answer, result.remembered);
        co_await showSendError(told, title, text, false);
        co_return result;
    }
    case SendOutcome::duplicateNotFound: {
        const QPointer<QWidget> told = toldOver(context);
        if (!told)
            co_return result;
        const QString title = duplicateTitle();
        const QString text = duplicateMessage(sent.InvoiceNo);
        co_await showSendError(told, title, text, false);
        co_return result;
    }
    case SendOutcome::lookUpFailed:
        co_await tellLookUpFailed(context, result);
        co_return result;
    case SendOutcome::found:
        co_await tellFound(context, result);
        co_return result;
    case SendOutcome::accepted:
        co_await tellAccepted(context, result);
        co_return result;
    }
    co_return result;
}

QCoro::Task<std::optional<QDateTime>>
PaymentRequestSend::settleBeforeDeletion(QPointer<QWidget> context, PaymentRequestModel request,
                                         OnStored onStored)
{
    if (!context)
        co_return std::nullopt;
    const QString question = deletionInDoubtMessage();
    const QString title = QStringLiteral("Suppression impossible");
    const ShowConfirmOptions yesNo{.buttons = dialogButtons::yesno, .dismissible = false};
    const dialogReturn lookUp = co_await Dialogs::showConfirm(context, question, title, yesNo);
    if (!lookUp.ok())
        co_return std::nullopt;
    if (!ApiAccess.check()) {
        const QString prefix = QStringLiteral("Pour vérifier une demande de paiement");
        co_await ApiUtils::notLoginMsg(context, prefix);
        co_return std::nullopt;
    }
    const PaymentRequestSent settled = co_await PaymentRequestSending::lookUp(request.Id, onStored);
    switch (settled.outcome) {
    case SendOutcome::notHeld:
        co_return settled.request.AtpUnconfirmedSendDate;
    case SendOutcome::found:
        co_await tellFound(context, settled);
        co_return std::nullopt;
    case SendOutcome::lookUpFailed:
        co_await tellLookUpFailed(context, settled);
        co_return std::nullopt;
    default:
        co_return std::nullopt;
    }
}
