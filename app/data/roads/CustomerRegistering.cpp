#include "app/data/roads/CustomerRegistering.h"

#include "app/data/accounting/company/AccountingProvider.h"
#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/accounting/writes/AccountingWrites.h"
#include "app/data/api/Api.h"
#include "app/data/api/InFlightWork.h"
#include "app/data/api/PostOutcome.h"
#include "app/data/customer/CustomerDataSet.h"
#include "app/data/customer/CustomerHelper.h"
#include "app/data/customer/CustomerRegistrationMarks.h"
#include "app/data/customer/CustomerSql.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/roads/RoadsInFlight.h"
#include "common/core/failures/OutsideFailure.h"
#include "common/core/records/sqlRowMark.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"

#include <QDebug>
#include <QHash>

namespace {

RegistrationWrites::Accounting registrationAccountingOf(const AccountingWriteResult &result)
{
    switch (result.outcome) {
    case AccountingWriteOutcome::written:
        return RegistrationWrites::Accounting::written;
    case AccountingWriteOutcome::pending:
        return RegistrationWrites::Accounting::pending;
    case AccountingWriteOutcome::notFound:
        return RegistrationWrites::Accounting::notFound;
    case AccountingWriteOutcome::question:
        return RegistrationWrites::Accounting::question;
    case AccountingWriteOutcome::failed:
        break;
    }
    return RegistrationWrites::Accounting::failed;
}

// The stored local customer of `customer`: by its Id, else the one made for the same
// accounting customer (never another company's of the same Id); an empty one when none is
// stored (or when it cannot be read).
CustomerModel storedLocalCustomer(const CustomerModel &customer)
{
    try {
        if (customer.Id >= 0)
            return CustomerUtils::getAsync({.id = customer.Id});
        return CustomerUtils::madeForSameAccountingCustomer(customer);
    } catch (const SqlError &failure) {
        qWarning().noquote() << "**ERROR (CustomerRegistering.storedLocalCustomer) =>"
                             << failure.what();
        return {};
    }
}

// The doubt of a registration: a mark of the local customer, its ModDate left alone (a refused
// registration changes nothing). None when written, else why it was not.
std::optional<FailureKind> markRegistrationInFlight(qint64 id, const std::optional<QDateTime> &when)
{
    return sqlRowMark{.table = CustomerSql::t,
                      .column = QStringLiteral("AtpUnconfirmedRegistrationDate"),
                      .stampModDate = false,
                      .where = QStringLiteral("CustomerRegistering.markRegistrationInFlight")}
        .writeOrWhy(id, when);
}

// The local customer that keeps a registration's doubt: its Id, -1 (with why) when it could not
// be kept.
struct DoubtHolder
{
    qint64 id = -1;
    FailureKind failure = FailureKind::unexpected;
};

// Keeps the doubt of a registration sent at `when` with the stored local customer of
// `customer`, made (not registered) when none is stored.
DoubtHolder unconfirmedHolder(const CustomerModel &customer, const QDateTime &when)
{
    qint64 id = storedLocalCustomer(customer).Id;
    try {
        if (id < 0) {
            CustomerDataSet local;
            local.addRow(CustomerHelper::New(customer));
            local.datarow()->AtpIdClient.clear();
            id = local.sqlUpdateCurrent();
            CustomerUtils::keepAccountingIdentity(id, customer);
        }
    } catch (const SqlError &failure) {
        qWarning().noquote() << "**ERROR (CustomerRegistering.unconfirmedHolder) =>"
                             << failure.what();
        return {.failure = OutsideFailure::kindOf(failure)};
    }
    if (const std::optional<FailureKind> notKept = markRegistrationInFlight(id, when))
        return {.failure = *notKept};
    return {.id = id};
}

} // namespace

QCoro::Task<CustomerRegistered> CustomerRegistering::registerCustomer(CustomerModel customer)
{
    CustomerRegistered result;
    RoadsInFlight::Claim claim = RoadsInFlight::registration(customer.IdCustomerQVO);
    if (!claim.held() && customer.IdCustomerQVO >= 0) {
        result.outcome = RoadsInFlight::wiping() ? CustomerRegistered::Outcome::wiping
                                                 : CustomerRegistered::Outcome::busy;
        co_return result;
    }
    if (RoadsInFlight::wiping()) {
        result.outcome = CustomerRegistered::Outcome::wiping;
        co_return result;
    }
    // Another provider's accounting file: none of its customers is registered under the
    // identity and credentials of the provider the settings name. Read as the file is now (it
    // may have been edited while linked, or another renamed over it: linked anew first); a file
    // that cannot be read is judged by nothing.
    co_await QuarvoCompta::followFileOnDisk();
    const QString providerKind =
        QStringLiteral("registration.provider.%1").arg(customer.IdCustomerQVO);
    const AccountingProvider::ProviderNow provider =
        co_await AccountingProvider::readNow(providerKind);
    if (provider.unread) {
        result.outcome = CustomerRegistered::Outcome::providerUnchecked;
        result.providerFailure = *provider.unread;
        co_return result;
    }
    if (provider.provider.isOther()) {
        result.outcome = CustomerRegistered::Outcome::otherProvider;
        result.provider = provider.provider;
        co_return result;
    }
    // Closing the application waits until the answer is stored.
    InFlightWork::Guard working = InFlightWork::hold();
    const QString body = CustomerHelper::toAPIJsonString(customer);
    // Kept before the body leaves: a kill while it is on its way leaves the doubt behind. An
    // earlier doubt keeps its time (the user chose to send again). A doubt that cannot be kept
    // (a full disk) stops the registration: after a kill or a restart it would be sent again
    // with no warning, and URSSAF would hold the person twice.
    const QDateTime postedAt = QDateTime::currentDateTime();
    const std::optional<QDateTime> doubtBefore = unconfirmedSince(customer);
    qint64 holder = -1;
    if (!doubtBefore) {
        const DoubtHolder held = unconfirmedHolder(customer, postedAt);
        if (held.id < 0) {
            result.outcome = CustomerRegistered::Outcome::doubtNotKept;
            result.doubtFailure = held.failure;
            co_return result;
        }
        holder = held.id;
        // The local customer made to hold the doubt is the one an acceptance is stored in.
        if (customer.Id < 0)
            customer.Id = holder;
    }
    const bool doubtWritten = holder >= 0;
    const ApiResponse answer = co_await Api::addCustomer(body);
    result.answer = answer;
    const PostOutcome outcome = PostOutcomes::ofRegistration(answer);
    // URSSAF did not take it: the doubt of this send goes.
    if (doubtWritten &&
        (outcome == PostOutcome::notSent || outcome == PostOutcome::refused ||
         outcome == PostOutcome::tokenRefused || outcome == PostOutcome::duplicateInvoice))
        markRegistrationInFlight(holder, std::nullopt);
    switch (outcome) {
    case PostOutcome::inDoubt:
        // Never taken for a refusal, nor posted again by the correction road.
        result.outcome = CustomerRegistered::Outcome::inDoubt;
        result.remembered = doubtBefore.has_value() || doubtWritten;
        co_return result;
    case PostOutcome::accepted: {
        result.outcome = CustomerRegistered::Outcome::accepted;
        const AddCustomerResponse *response = answer.datasAs<AddCustomerResponse>();
        const QString idClient = response ? response->idClient : QString();
        result.writes = co_await storeAccepted(customer, idClient);
        co_return result;
    }
    case PostOutcome::tokenRefused:
        result.outcome = CustomerRegistered::Outcome::tokenRefused;
        co_return result;
    case PostOutcome::duplicateInvoice:
    case PostOutcome::notSent:
    case PostOutcome::refused:
        break;
    }
    result.outcome = CustomerRegistered::Outcome::refused;
    co_return result;
}

QCoro::Task<RegistrationWrites> CustomerRegistering::storeAccepted(CustomerModel customer,
                                                                   QString idClient, QDateTime when)
{
    RegistrationWrites writes;
    writes.idClient = idClient;
    if (idClient.isEmpty()) {
        writes.localError =
            QStringLiteral("la réponse de l'Urssaf ne contient pas la référence du client.");
        qWarning("**ERROR (CustomerRegistering.storeAccepted) => no client identifier");
        co_return writes;
    }
    const bool linked = customer.IdCustomerQVO != -1;
    std::optional<QDateTime> owed;
    if (linked)
        owed = when;
    try {
        writes.localId = CustomerUtils::storeRegistration(customer, idClient, owed);
        writes.localWritten = writes.localId >= 0;
        if (!writes.localWritten)
            writes.localError = QStringLiteral("sa fiche n'existe plus dans l'application (les "
                                               "données ont été supprimées entre-temps).");
    } catch (const std::exception &failure) {
        writes.localError =
            OutsideFailure::forUser(failure, QStringLiteral("CustomerRegistering.storeAccepted"));
    }
    if (!linked)
        co_return writes;
    AccountingWriteResult accounting;
    if (writes.localWritten) {
        accounting = co_await CustomerRegistrationMarks::write(writes.localId);
    } else {
        // Nothing keeps the write for later: it is made now or told.
        const RegistrationMark mark{
            .customer = customer.accountingIdentity(), .idClient = idClient, .registeredAt = when};
        accounting = co_await AccountingWrites::customerRegistered(mark);
        if (accounting.outcome == AccountingWriteOutcome::pending)
            accounting.outcome = AccountingWriteOutcome::failed;
    }
    writes.accounting = registrationAccountingOf(accounting);
    writes.rowName = accounting.customerName;
    writes.rowRegistered = accounting.customerRegistered;
    if (writes.accounting == RegistrationWrites::Accounting::failed)
        writes.accountingError = OutsideFailure::text(accounting.failure);
    co_return writes;
}

std::optional<QDateTime> CustomerRegistering::unconfirmedSince(const CustomerModel &customer)
{
    const CustomerModel stored = storedLocalCustomer(customer);
    return stored.Id >= 0 ? stored.AtpUnconfirmedRegistrationDate : std::nullopt;
}

QSet<qint64>
CustomerRegistering::unconfirmedAccountingCustomers(QuarvoComptaCustomerDataSet &listed)
{
    QSet<qint64> ids;
    try {
        const QList<CustomerModel> inDoubt = CustomerUtils::getListAsync(
            true, QStringLiteral("[CUSTOMER].[AtpUnconfirmedRegistrationDate] IS NOT NULL AND "
                                 "[CUSTOMER].[IdCustomerQVO] >= 0"));
        for (const CustomerModel &local : inDoubt) {
            const QuarvoComptaCustomerModel *row = listed.anyRowOfId(local.IdCustomerQVO);
            if (row && local.accountingIdentity().isRow(*row))
                ids.insert(row->Id);
        }
    } catch (const SqlError &failure) {
        qWarning().noquote() << "**ERROR (CustomerRegistering.unconfirmedAccountingCustomers) =>"
                             << failure.what();
    }
    return ids;
}

bool CustomerRegistering::rememberUnconfirmed(const CustomerModel &customer, const QDateTime &when)
{
    return unconfirmedHolder(customer, when).id >= 0;
}
