#include "app/screens/customer/registration/CustomerRegistration.h"

#include "app/data/accounting/writes/AccountingWrites.h"
#include "app/data/api/ApiResponses.h"
#include "app/data/api/PostOutcome.h"
#include "app/data/customer/CustomerDataSet.h"
#include "app/data/customer/CustomerHelper.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/screens/api_utils/ApiCause.h"
#include "common/core/failures/OutsideFailure.h"
#include "common/core/sql/SqlError.h"
#include "common/core/values/Date.h"

#include <QDebug>

namespace {

const QString lineBreak = QStringLiteral("\n");

// The text of what an unsuccessful answer carried (its body for an unexpected status).
QString payloadText(const ApiPayload &payload)
{
    return std::visit(
        [](const auto &value) -> QString {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<T, QString>)
                return value;
            else
                return value.toString();
        },
        payload);
}

RegistrationWrites::Accounting accountingOf(const AccountingWriteResult &result)
{
    switch (result.outcome) {
    case AccountingWriteOutcome::written:
        return RegistrationWrites::Accounting::written;
    case AccountingWriteOutcome::pending:
        return RegistrationWrites::Accounting::pending;
    case AccountingWriteOutcome::notFound:
        return RegistrationWrites::Accounting::notFound;
    case AccountingWriteOutcome::failed:
        break;
    }
    return RegistrationWrites::Accounting::failed;
}

// The stored local customer of `customer`: by its Id, else by its accounting customer; an
// empty one when none is stored (or when it cannot be read).
CustomerModel storedLocal(const CustomerModel &customer)
{
    CustomerLookup lookup;
    if (customer.Id >= 0)
        lookup.id = customer.Id;
    else if (customer.IdCustomerQVO >= 0)
        lookup.idCustomerQVO = customer.IdCustomerQVO;
    else
        return {};
    try {
        return CustomerUtils::getAsync(lookup);
    } catch (const SqlError &failure) {
        qWarning().noquote() << "**ERROR (CustomerRegistration.storedLocal) =>" << failure.what();
        return {};
    }
}

} // namespace

bool CustomerRegistration::accepted(const ApiResponse &answer)
{
    return PostOutcomes::ofRegistration(answer) == PostOutcome::accepted;
}

QString CustomerRegistration::idClientOf(const ApiResponse &answer)
{
    const auto *response = answer.datasAs<AddCustomerResponse>();
    return accepted(answer) && response ? response->idClient : QString();
}

QCoro::Task<RegistrationWrites> CustomerRegistration::storeAccepted(CustomerModel customer,
                                                                    QString idClient,
                                                                    QDateTime when)
{
    RegistrationWrites writes;
    writes.idClient = idClient;
    if (idClient.isEmpty()) {
        writes.localError = QStringLiteral("la réponse de l'Urssaf ne contient pas la référence du client.");
        qWarning("**ERROR (CustomerRegistration.storeAccepted) => no client identifier");
        co_return writes;
    }
    if (customer.IdCustomerQVO != -1) {
        const AccountingWriteResult accounting =
            co_await AccountingWrites::customerRegistered(customer.IdCustomerQVO, idClient, when);
        writes.accounting = accountingOf(accounting);
        if (writes.accounting == RegistrationWrites::Accounting::failed)
            writes.accountingError = OutsideFailure::text(accounting.failure);
    }
    try {
        CustomerDataSet local;
        local.addRow(CustomerHelper::New(customer));
        local.datarow()->AtpIdClient = idClient;
        writes.localId = local.sqlUpdateCurrent();
        writes.localWritten = true;
        // Accepted: no longer in doubt.
        if (customer.AtpUnconfirmedRegistrationDate)
            CustomerUtils::setUnconfirmedRegistrationDate(writes.localId, std::nullopt);
    } catch (const std::exception &failure) {
        writes.localError =
            OutsideFailure::forUser(failure, QStringLiteral("CustomerRegistration.storeAccepted"));
    }
    co_return writes;
}

QString CustomerRegistration::successText(const CustomerModel &customer, const QString &idClient)
{
    return QStringLiteral("Le client ") + customer.LastName + u' ' + customer.FirstName +
           QStringLiteral(" a bien été inscrit sur la platforme de l'urssaf sous la référence : ") +
           lineBreak + lineBreak + u' ' + idClient;
}

QString CustomerRegistration::incompleteText(const CustomerModel &customer,
                                             const RegistrationWrites &writes)
{
    QString text = successText(customer, writes.idClient) + lineBreak + lineBreak;
    switch (writes.accounting) {
    case RegistrationWrites::Accounting::written:
        break;
    case RegistrationWrites::Accounting::pending:
        text += QStringLiteral("Le fichier de Quarvo Compta est occupé par un autre programme : "
                               "l'inscription y sera enregistrée dès qu'il sera libéré.") +
                lineBreak;
        break;
    case RegistrationWrites::Accounting::notLinked:
        text += QStringLiteral("Ce client n'est lié à aucun client de Quarvo Compta : "
                               "l'inscription n'y a pas été enregistrée.") +
                lineBreak;
        break;
    case RegistrationWrites::Accounting::notFound:
        text += QStringLiteral("Le client n'a plus été trouvé dans la base de Quarvo Compta : "
                               "l'inscription n'y a pas été enregistrée.") +
                lineBreak;
        break;
    case RegistrationWrites::Accounting::failed:
        text += QStringLiteral("L'inscription n'a pas pu être enregistrée dans la base de "
                               "Quarvo Compta : ") +
                writes.accountingError + lineBreak;
        break;
    }
    if (!writes.localWritten)
        text += QStringLiteral("Le client n'a pas pu être enregistré dans la base de "
                               "l'application : ") +
                writes.localError + lineBreak;
    text += lineBreak + QStringLiteral("Notez la référence ") + writes.idClient +
            QStringLiteral(" : le client est inscrit à l'urssaf sous cette référence.");
    return text;
}

QString CustomerRegistration::failureText(const ApiResponse &answer)
{
    QString text;
    if (const auto *error = answer.datasAs<ErrorResponse>()) {
        text = QStringLiteral("Code erreur: ") + error->code + lineBreak + lineBreak +
               error->message + lineBreak + error->description + lineBreak + lineBreak;
    } else {
        // An HTML error page, or no answer at all, is told by its cause.
        const QString cause = ApiCause::of(answer);
        text = QStringLiteral("Erreur inconnue !!") + lineBreak + lineBreak +
               (cause.isEmpty() ? payloadText(answer.datas) : cause) + lineBreak + lineBreak;
    }
    return text + QStringLiteral("Souhaitez-vous corriger la saisie de l'inscription ?");
}

std::optional<QDateTime> CustomerRegistration::unconfirmedSince(const CustomerModel &customer)
{
    const CustomerModel stored = storedLocal(customer);
    return stored.Id >= 0 ? stored.AtpUnconfirmedRegistrationDate : std::nullopt;
}

bool CustomerRegistration::rememberUnconfirmed(const CustomerModel &customer, const QDateTime &when)
{
    qint64 id = storedLocal(customer).Id;
    try {
        if (id < 0) {
            CustomerDataSet local;
            local.addRow(CustomerHelper::New(customer));
            local.datarow()->AtpIdClient.clear();
            id = local.sqlUpdateCurrent();
        }
    } catch (const SqlError &failure) {
        qWarning().noquote() << "**ERROR (CustomerRegistration.rememberUnconfirmed) =>"
                             << failure.what();
        return false;
    }
    return CustomerUtils::setUnconfirmedRegistrationDate(id, when);
}

QString CustomerRegistration::unconfirmedText(const CustomerModel &customer,
                                              const ApiResponse &answer, bool remembered)
{
    const QString cause = answer.failure == ApiFailure::none
                              ? QStringLiteral("La réponse de l'Urssaf ne contient pas la "
                                               "référence du client.")
                              : ApiCause::of(answer);
    QString text = QStringLiteral("L'inscription du client ") + customer.LastName + u' ' +
                   customer.FirstName +
                   QStringLiteral(" a été transmise à l'Urssaf, mais sa réponse n'est pas "
                                  "parvenue à l'application.") +
                   lineBreak + cause + lineBreak + lineBreak +
                   QStringLiteral("L'Urssaf a peut-être enregistré ce client : il n'est pas "
                                  "inscrit dans l'application et l'inscription n'est pas "
                                  "envoyée une nouvelle fois. Avant de l'inscrire à nouveau, "
                                  "vérifiez auprès de l'Urssaf qu'il n'y est pas déjà inscrit.");
    if (!remembered)
        text += lineBreak + lineBreak +
                QStringLiteral("Cet envoi n'a pas pu être noté dans l'application.");
    return text;
}

QString CustomerRegistration::resendQuestion(const CustomerModel &customer)
{
    const QDateTime when = customer.AtpUnconfirmedRegistrationDate.value_or(QDateTime());
    return QStringLiteral("Une inscription de ce client a été transmise à l'Urssaf le ") +
           Date::getLocalString(when) + QStringLiteral(" à ") +
           when.toString(QStringLiteral("HH:mm")) +
           QStringLiteral(" sans que l'Urssaf ne la confirme : le client y est peut-être déjà "
                          "inscrit, et une nouvelle inscription pourrait l'y inscrire deux "
                          "fois.") +
           lineBreak + lineBreak +
           QStringLiteral("Souhaitez-vous tout de même envoyer l'inscription ?");
}

QString CustomerRegistration::tokenRefusedText()
{
    return ApiCause::tokenRefused() + lineBreak +
           QStringLiteral("L'inscription n'a pas été envoyée.");
}
