#include "app/screens/customer/registration/CustomerRegistration.h"

#include "app/data/accounting/writes/AccountingWrites.h"
#include "app/data/api/ApiResponses.h"
#include "app/data/customer/CustomerDataSet.h"
#include "app/data/customer/CustomerHelper.h"
#include "common/core/failures/OutsideFailure.h"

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

} // namespace

bool CustomerRegistration::accepted(const ApiResponse &answer)
{
    return answer.success && answer.datasAs<AddCustomerResponse>() != nullptr;
}

QString CustomerRegistration::idClientOf(const ApiResponse &answer)
{
    const auto *response = answer.datasAs<AddCustomerResponse>();
    return answer.success && response ? response->idClient : QString();
}

QCoro::Task<RegistrationWrites> CustomerRegistration::storeAccepted(CustomerModel customer,
                                                                    QString idClient,
                                                                    QDateTime when)
{
    RegistrationWrites writes;
    writes.idClient = idClient;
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
        text = QStringLiteral("Erreur inconnue !!") + lineBreak + lineBreak +
               payloadText(answer.datas) + lineBreak + lineBreak;
    }
    return text + QStringLiteral("Souhaitez-vous corriger la saisie de l'inscription ?");
}
