#include "app/data/accounting/writes/AccountingWrites.h"

#include "app/data/accounting/QuarvoComptaDataSet.h"
#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/accounting/worker/AccountingWorker.h"
#include "app/data/settings/SettingData.h"

namespace {

using AccountingWrite =
    std::function<QuarvoComptaWriteResult(const std::shared_ptr<SqliteConnection> &)>;

AccountingWriteResult accountingWriteOutcomeOf(const AccountingRead<QuarvoComptaWriteResult> &read)
{
    switch (read.status) {
    case AccountingReadStatus::done:
        return {read.value == QuarvoComptaWriteResult::written ? AccountingWriteOutcome::written
                                                               : AccountingWriteOutcome::notFound,
                FailureKind::unexpected};
    case AccountingReadStatus::notConnected:
    case AccountingReadStatus::superseded:
        return {AccountingWriteOutcome::pending, read.failure};
    case AccountingReadStatus::failed:
    case AccountingReadStatus::deadline:
        break;
    }
    if (read.failure == FailureKind::locked)
        return {AccountingWriteOutcome::pending, read.failure};
    return {AccountingWriteOutcome::failed, read.failure};
}

} // namespace

QCoro::Task<AccountingWriteResult> AccountingWrites::invoiceSent(InvoiceMark mark)
{
    if (mark.idDemandePaiement.isEmpty() || mark.invoice.id < 0)
        co_return AccountingWriteResult{AccountingWriteOutcome::notFound};
    // Named: GCC 12 destroys a lambda made inside a co_await expression twice.
    AccountingWrite write = [mark](const std::shared_ptr<SqliteConnection> &connection) {
        // Every mark goes through here: only onto the request's own invoice.
        return QuarvoComptaAccountingDocumentDataSet::recordAcceptedRequest(
            connection, mark.invoice, mark.idDemandePaiement, mark.sentAt);
    };
    const QString kind = QStringLiteral("write.invoiceSent.%1").arg(mark.invoice.id);
    const AccountingRead<QuarvoComptaWriteResult> read =
        co_await AccountingWorker::shared().write<QuarvoComptaWriteResult>(kind, std::move(write));
    co_return accountingWriteOutcomeOf(read);
}

QCoro::Task<AccountingWriteResult> AccountingWrites::customerRegistered(RegistrationMark mark)
{
    if (mark.idClient.isEmpty() || mark.customerId < 0)
        co_return AccountingWriteResult{AccountingWriteOutcome::notFound};
    // Read here, on the interface thread: the write runs on the worker.
    const bool showAll = setting::data->customer.showAll;
    AccountingWrite write = [mark, showAll](const std::shared_ptr<SqliteConnection> &connection) {
        return QuarvoComptaCustomerDataSet::writeRegistration(connection, showAll, mark.customerId,
                                                              mark.idClient, mark.registeredAt);
    };
    const QString kind = QStringLiteral("write.customerRegistered.%1").arg(mark.customerId);
    const AccountingRead<QuarvoComptaWriteResult> read =
        co_await AccountingWorker::shared().write<QuarvoComptaWriteResult>(kind, std::move(write));
    co_return accountingWriteOutcomeOf(read);
}
