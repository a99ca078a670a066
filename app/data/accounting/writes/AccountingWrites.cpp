#include "app/data/accounting/writes/AccountingWrites.h"

#include "app/data/accounting/QuarvoComptaDataSet.h"
#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/accounting/worker/AccountingWorker.h"
#include "app/data/settings/SettingData.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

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

// The writes of one kind (one row's), of which the worker runs the newest: a write a newer one
// superseded before it ran takes the outcome of the one that ran in its place.
struct WritesOfKind
{
    quint64 newest = 0;
    // The last write of the kind that ended, and how.
    quint64 lastEnded = 0;
    AccountingWriteResult lastOutcome;
    std::vector<std::shared_ptr<AccountingPending<AccountingWriteResult>>> superseded;
};

QHash<QString, WritesOfKind> &writesOfKinds()
{
    static QHash<QString, WritesOfKind> kinds;
    return kinds;
}

// Hands `outcome` of write `sequence` to the writes of `kind` it replaced.
void endWrite(const QString &kind, quint64 sequence, const AccountingWriteResult &outcome)
{
    WritesOfKind &writes = writesOfKinds()[kind];
    writes.lastEnded = std::max(writes.lastEnded, sequence);
    writes.lastOutcome = outcome;
    const auto waiting = std::exchange(writes.superseded, {});
    for (const std::shared_ptr<AccountingPending<AccountingWriteResult>> &handOver : waiting) {
        if (handOver->finish(outcome))
            handOver->resume();
    }
}

// Takes a superseded write out of the waiting ones when its caller is gone first.
struct HandOverWait
{
    QString kind;
    std::shared_ptr<AccountingPending<AccountingWriteResult>> handOver;
    ~HandOverWait() { std::erase(writesOfKinds()[kind].superseded, handOver); }
};

// One write of `kind` on the worker. Superseded by a newer write of the same row before it
// ran, it gives that write's outcome (its own caller's mark was the same): "pending" is
// only ever a busy file or none linked.
QCoro::Task<AccountingWriteResult> writeOfKind(QString kind, AccountingWrite write)
{
    const quint64 sequence = ++writesOfKinds()[kind].newest;
    const AccountingRead<QuarvoComptaWriteResult> read =
        co_await AccountingWorker::shared().write<QuarvoComptaWriteResult>(kind, std::move(write));
    const WritesOfKind &writes = writesOfKinds()[kind];
    if (!read.superseded() || sequence == writes.newest) {
        const AccountingWriteResult outcome = accountingWriteOutcomeOf(read);
        endWrite(kind, sequence, outcome);
        co_return outcome;
    }
    if (writes.lastEnded > sequence)
        co_return writes.lastOutcome;
    const HandOverWait wait{kind, std::make_shared<AccountingPending<AccountingWriteResult>>()};
    writesOfKinds()[kind].superseded.push_back(wait.handOver);
    co_await *wait.handOver;
    co_return wait.handOver->take().value;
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
    co_return co_await writeOfKind(kind, std::move(write));
}

QCoro::Task<AccountingWriteResult> AccountingWrites::customerRegistered(RegistrationMark mark)
{
    if (mark.idClient.isEmpty() || mark.customerId < 0)
        co_return AccountingWriteResult{AccountingWriteOutcome::notFound};
    // Read here, on the interface thread: the write runs on the worker.
    const bool showAll = setting::data->customer.showAll;
    AccountingWrite write = [mark, showAll](const std::shared_ptr<SqliteConnection> &connection) {
        const QuarvoComptaCustomerDataSet::RegisteredCustomer customer{
            .id = mark.customerId, .code = mark.code, .name = mark.name};
        return QuarvoComptaCustomerDataSet::writeRegistration(connection, showAll, customer,
                                                              mark.idClient, mark.registeredAt);
    };
    const QString kind = QStringLiteral("write.customerRegistered.%1").arg(mark.customerId);
    co_return co_await writeOfKind(kind, std::move(write));
}
