/*
 * Builds the French messages shown around a customer's registration with URSSAF: success, partial
 * storage, refusal, doubt, and the questions asked before sending. The functions only assemble
 * strings from the customer, the answer or the write outcome they receive; nothing here sends or
 * stores. Larger texts are composed from smaller ones: the line on the accounting write serves
 * both the incomplete and the already-registered messages, and the refusal text becomes the
 * failure text once a question is added. An answer without a structured error is told by its
 * cause, or by its payload when the cause is empty.
 */
#include "app/screens/customer/registration/CustomerRegistration.h"

#include "app/screens/api_utils/ApiCause.h"
#include "common/core/failures/OutsideFailure.h"
#include "common/core/values/Date.h"

namespace {

// A plain newline: the layout of these texts holds in a plain-text display, while rich text would
// fold the breaks into spaces.
const QString lineBreak = QStringLiteral("\n");

// The text of what an unsuccessful answer carried (its body for an unexpected status).
QString payloadText(const ApiPayload &payload)
{
    // The generic lambda is instantiated for each alternative of the variant, so one added to
    // ApiPayload must either have a toString() that gives a QString or get its own branch here.
    return std::visit(
        [](const auto &value) -> QString {
            using T = std::decay_t<decltype(value)>;
            // `if constexpr` discards the branches that do not fit the type; with a plain `if`,
            // toString() would have to compile for std::monostate and QString too.
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<T, QString>)
                return value;
            else
                return value.toString();
        },
        payload);
}

} // namespace

QString CustomerRegistration::successText(const CustomerModel &customer, const QString &idClient)
{
    return QStringLiteral("Le client ") + customer.LastName + u' ' + customer.FirstName +
           QStringLiteral(
               " a bien été inscrit sur la platforme de l'urssaf sous la référence\u00A0: ") +
           lineBreak + lineBreak + u' ' + idClient;
}

QString CustomerRegistration::waitingForItsFileText()
{
    return QStringLiteral("Le client n'a pas été trouvé dans le fichier de Quarvo Compta "
                          "connecté\u00A0: l'inscription y sera enregistrée dès que le fichier qui "
                          "contient ce client sera connecté.");
}

QString CustomerRegistration::accountingLine(const RegistrationWrites &writes)
{
    // Each text returned here ends with a line break, and the written case returns an empty
    // string, so callers can append the result without testing it. The switch has no default,
    // which lets a compiler warning such as -Wswitch point out an enumerator that has no text yet.
    switch (writes.accounting) {
    case RegistrationWrites::Accounting::written:
        return {};
    case RegistrationWrites::Accounting::pending:
        return QStringLiteral("Le fichier de Quarvo Compta est occupé par un autre "
                              "programme\u00A0: l'inscription y sera enregistrée dès qu'il sera "
                              "libéré.") +
               lineBreak;
    case RegistrationWrites::Accounting::notLinked:
        return QStringLiteral("Ce client n'est lié à aucun client de Quarvo Compta\u00A0: "
                              "l'inscription n'y a pas été enregistrée.") +
               lineBreak;
    case RegistrationWrites::Accounting::notFound:
        // Kept for the file that holds the customer only with the local customer.
        return (writes.localWritten
                    ? waitingForItsFileText()
                    : QStringLiteral("Le client n'a pas été trouvé dans le fichier de Quarvo "
                                     "Compta connecté\u00A0: l'inscription n'y a pas été "
                                     "enregistrée.")) +
               lineBreak;
    case RegistrationWrites::Accounting::question:
        // A general phrase stands in for the kept name, so the sentence reads "rien de commun avec
        // le client inscrit". The row's own name and registered state come from `writes` and
        // decide which button the user is sent to.
        return QStringLiteral("L'inscription n'a pas été enregistrée dans Quarvo Compta. ") +
               questionWaitingText(QStringLiteral("le client inscrit"), writes.rowName,
                                   writes.rowRegistered) +
               lineBreak;
    case RegistrationWrites::Accounting::failed:
        return QStringLiteral("L'inscription n'a pas pu être enregistrée dans la base de "
                              "Quarvo Compta\u00A0: ") +
               writes.accountingError + lineBreak;
    }
    // Reached only with a value outside the enumerators above; it is then treated like a completed
    // write, with no line.
    return {};
}

QString CustomerRegistration::incompleteText(const CustomerModel &customer,
                                             const RegistrationWrites &writes)
{
    // The success text has no trailing break, so two are added to open a new paragraph. With a
    // pending accounting write and a stored local customer, the result is the success text, a
    // blank line, the busy-file sentence, a blank line and the advice to note the reference.
    QString text = successText(customer, writes.idClient) + lineBreak + lineBreak;
    text += accountingLine(writes);
    if (!writes.localWritten)
        text += QStringLiteral("Le client n'a pas pu être enregistré dans la base de "
                               "l'application\u00A0: ") +
                writes.localError + lineBreak;
    // Added whichever write failed: the registration exists at URSSAF even if no local record
    // holds its reference, so the user is given it once more.
    text += lineBreak + QStringLiteral("Notez la référence ") + writes.idClient +
            QStringLiteral("\u00A0: le client est inscrit à l'urssaf sous cette référence.");
    return text;
}

QString CustomerRegistration::failureText(const ApiResponse &answer)
{
    // The question follows every kind of refusal, including a body refused before it left, where
    // the first part is the bare cause.
    return refusalText(answer) + lineBreak + lineBreak +
           QStringLiteral("Souhaitez-vous corriger la saisie de l'inscription\u00A0?");
}

QString CustomerRegistration::refusalText(const ApiResponse &answer)
{
    QString text;
    // Refused before it left: the value is named, nothing is unknown.
    if (answer.failure == ApiFailure::refusedBody)
        return ApiCause::of(answer);
    // A structured error takes precedence over the cause. Code "X", message "M" and description
    // "D" give "Code erreur: X", a blank line, then M and D on a line each.
    if (const std::optional<ErrorResponse> &error = answer.error) {
        text = QStringLiteral("Code erreur: ") + error->code + lineBreak + lineBreak +
               error->message + lineBreak + error->description;
    } else {
        // An HTML error page, or no answer at all, is told by its cause.
        const QString cause = ApiCause::of(answer);
        // The payload is the last resort, used only when the cause is empty, so that the heading
        // is still followed by whatever text the answer carried.
        text = QStringLiteral("Erreur inconnue\u00A0!!") + lineBreak + lineBreak +
               (cause.isEmpty() ? payloadText(answer.datas) : cause);
    }
    return text;
}

QString CustomerRegistration::unconfirmedText(const CustomerModel &customer,
                                              const ApiResponse &answer, bool remembered)
{
    // Left without a final full stop or space because both branches below continue the sentence.
    QString text =
        QStringLiteral("L'inscription du client ") + customer.LastName + u' ' + customer.FirstName;
    // Both conditions count: a 503 received normally takes this branch, whereas a 5xx status with
    // a failure set is told below by its cause, as is an answer that did not arrive.
    if (answer.httpStatus >= 500 && answer.failure == ApiFailure::none) {
        // The server failed, perhaps after it registered the customer.
        const QString cause = ApiCause::of(answer);
        text += QStringLiteral(" a été transmise à l'Urssaf, dont le serveur a répondu par une "
                               "erreur\u00A0:") +
                lineBreak + QStringLiteral("Erreur inconnue\u00A0!!") + lineBreak + lineBreak +
                (cause.isEmpty() ? payloadText(answer.datas) : cause);
    } else {
        // With no failure set, the request itself went through, so the cause named is the
        // reference absent from the answer. Otherwise ApiCause describes the failure.
        const QString cause = answer.failure == ApiFailure::none
                                  ? QStringLiteral("La réponse de l'Urssaf ne contient pas la "
                                                   "référence du client.")
                                  : ApiCause::of(answer);
        text += QStringLiteral(" a été transmise à l'Urssaf, mais sa réponse n'est pas "
                               "parvenue à l'application.") +
                lineBreak + cause;
    }
    // Common to both branches: in either case URSSAF may hold the customer, so the text asks for a
    // check there before another attempt, which could register the customer twice.
    text += lineBreak + lineBreak +
            QStringLiteral("L'Urssaf a peut-être enregistré ce client\u00A0: il n'est pas inscrit "
                           "dans l'application et l'inscription n'est pas envoyée une nouvelle "
                           "fois. Avant de l'inscrire à nouveau, vérifiez auprès de l'Urssaf "
                           "qu'il n'y est pas déjà inscrit.");
    // The advice above stays the same either way; this only adds that the application holds no
    // note of the sending.
    if (!remembered)
        text += lineBreak + lineBreak +
                QStringLiteral("Cet envoi n'a pas pu être noté dans l'application.");
    return text;
}

QString CustomerRegistration::resendQuestion(const CustomerModel &customer)
{
    // The fallback avoids reading an empty optional. An invalid QDateTime formats to an empty
    // time, so the caller should ask this question only for a customer that has the date; a time
    // of five past two in the afternoon shows as "14:05".
    const QDateTime when = customer.AtpUnconfirmedRegistrationDate.value_or(QDateTime());
    return QStringLiteral("Une inscription de ce client a été transmise à l'Urssaf le ") +
           Date::getLocalString(when) + QStringLiteral(" à ") +
           when.toString(QStringLiteral("HH:mm")) +
           QStringLiteral(" sans que l'Urssaf ne la confirme\u00A0: le client y est peut-être déjà "
                          "inscrit, et une nouvelle inscription pourrait l'y inscrire deux "
                          "fois.") +
           lineBreak + lineBreak +
           QStringLiteral("Souhaitez-vous tout de même envoyer l'inscription\u00A0?");
}

QString CustomerRegistration::tokenRefusedText()
{
    return ApiCause::tokenRefused() + lineBreak +
           QStringLiteral("L'inscription n'a pas été envoyée.");
}

QString CustomerRegistration::doubtNotKeptText(const CustomerModel &customer, FailureKind failure)
{
    // The failure's text goes between parentheses inside the sentence, so it has to read as a
    // short reason. The message states first that nothing was sent, which sets it apart from the
    // unconfirmed case, where trying again may register the customer twice.
    return QStringLiteral("L'inscription du client ") + customer.LastName + u' ' +
           customer.FirstName +
           QStringLiteral(
               " n'a pas été envoyée, rien n'a été transmis à l'Urssaf\u00A0: l'envoi n'a "
               "pas pu être noté au préalable dans l'application (") +
           OutsideFailure::text(failure) + QStringLiteral(").") + lineBreak +
           QStringLiteral("Libérez de la place sur le disque de l'application, puis inscrivez "
                          "le client à nouveau.");
}

QString CustomerRegistration::providerUncheckedText(const CustomerModel &customer,
                                                    FailureKind failure)
{
    // Same shape as the text for a sending that could not be noted, but the remedy differs: here
    // the accounting file could not be read, so the user is told to try again shortly rather than
    // to free disk space.
    return QStringLiteral("L'inscription du client ") + customer.LastName + u' ' +
           customer.FirstName +
           QStringLiteral(" n'a pas été envoyée, rien n'a été transmis à l'Urssaf\u00A0: le "
                          "fichier de Quarvo Compta n'a pas pu être lu pour vérifier à quelle "
                          "entreprise il appartient (") +
           OutsideFailure::text(failure) + QStringLiteral(").") + lineBreak +
           QStringLiteral("Réessayez dans quelques instants.");
}

QString CustomerRegistration::alreadyRegisteredText(const CustomerModel &customer,
                                                    const RegistrationWrites &writes)
{
    QString text = QStringLiteral("Le client ") + customer.LastName + u' ' + customer.FirstName +
                   QStringLiteral(" est déjà inscrit à l'Urssaf sous la référence ") +
                   writes.idClient + QStringLiteral("\u00A0: rien n'a été envoyé à l'Urssaf.") +
                   lineBreak + lineBreak;
    // accountingLine() is empty for a completed write, but here that write is the one useful thing
    // that happened, so it gets its own sentence.
    if (writes.accounting == RegistrationWrites::Accounting::written)
        text += QStringLiteral("Sa référence a été reportée dans le fichier de Quarvo Compta.");
    else
        text += accountingLine(writes);
    if (!writes.localWritten)
        text += QStringLiteral("Le client n'a pas pu être enregistré dans la base de "
                               "l'application\u00A0: ") +
                writes.localError;
    // accountingLine() ends with a break, and nothing follows it when the local write succeeded;
    // trimming keeps the message from ending on an empty line.
    return text.trimmed();
}

QString CustomerRegistration::questionText(const CustomerModel &local, const QString &kept,
                                           const QString &rowName)
{
    QString text = QStringLiteral("Dans le fichier de Quarvo Compta connecté, ce client porte le "
                                  "nom de ") +
                   rowName +
                   QStringLiteral(", qui n'a rien de commun avec celui sous lequel "
                                  "l'application le connaît, ") +
                   kept;
    // The reference is optional, so the full stop is added only afterwards: the sentence closes
    // correctly as "Dupont." or as "Dupont (inscrit à l'Urssaf sous la référence 123).".
    if (!local.AtpIdClient.isEmpty())
        text +=
            QStringLiteral(" (inscrit à l'Urssaf sous la référence ") + local.AtpIdClient + u')';
    return text + QStringLiteral(".") + lineBreak + lineBreak +
           QStringLiteral("S'agit-il bien du même client\u00A0?");
}

QString CustomerRegistration::questionRefusedText(const QString &rowName)
{
    return QStringLiteral("Rien n'a été envoyé à l'Urssaf ni enregistré pour le client ") +
           rowName + u'.' + lineBreak +
           QStringLiteral("S'il ne s'agit pas du même client, le fichier connecté n'est pas celui "
                          "où ce client a été inscrit, ou sa fiche a été donnée à une autre "
                          "personne dans Quarvo Compta.");
}

QString CustomerRegistration::questionWaitingText(const QString &kept, const QString &rowName,
                                                  bool rowRegistered)
{
    // "Réinscrire" goes on to the registration's form once answered: closed, nothing is sent.
    const QString where =
        rowRegistered
            ? QStringLiteral("«\u00A0Réinscrire\u00A0» sur sa ligne vous le demande avant tout "
                             "envoi (répondez «\u00A0Oui\u00A0», puis fermez sa fiche par "
                             "«\u00A0Annuler\u00A0»)")
            : QStringLiteral("«\u00A0Inscrire\u00A0» sur sa ligne vous le demande avant tout "
                             "envoi");
    // `kept` is inserted in mid-sentence after "avec", so it may be a name or a phrase with a
    // lower-case article, as accountingLine() passes.
    return QStringLiteral("Dans le fichier de Quarvo Compta connecté, ce client porte "
                          "désormais le nom de ") +
           rowName + QStringLiteral(", qui n'a rien de commun avec ") + kept +
           QStringLiteral("\u00A0: rien n'y a été écrit.") + lineBreak +
           QStringLiteral("S'il s'agit bien du même client, confirmez-le depuis la liste des "
                          "clients de Quarvo Compta\u00A0: ") +
           where + QStringLiteral(". Sinon, rétablissez son nom dans Quarvo Compta.");
}

QString CustomerRegistration::anotherPersonText(const CustomerModel &registered,
                                                const QString &rowName)
{
    // Two names appear on purpose: `rowName` is the accounting file's, while the name and
    // reference after it belong to the registered customer that has the same number.
    return QStringLiteral("Le client ") + rowName +
           QStringLiteral(" de ce fichier comptable porte le numéro de ") + registered.LastName +
           u' ' + registered.FirstName + QStringLiteral(", inscrit à l'Urssaf sous la référence ") +
           registered.AtpIdClient +
           QStringLiteral(", mais ce n'est pas la même fiche client\u00A0: rien n'a été envoyé "
                          "à l'Urssaf.") +
           lineBreak +
           QStringLiteral("Le fichier connecté n'est pas celui où ce client a été inscrit\u00A0: "
                          "connectez le fichier de Quarvo Compta où il a été inscrit.");
}
