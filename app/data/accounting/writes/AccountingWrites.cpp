#include "app/data/accounting/writes/AccountingWrites.h"

#include "app/data/accounting/QuarvoComptaDataSet.h"
#include "app/data/accounting/company/LinkedProvider.h"
#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/accounting/customer/RecreatedAccountingCustomer.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/accounting/worker/AccountingWorker.h"
#include "app/data/settings/SettingData.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// What a write on the worker did, and what changed in the invoice it wrote onto.
struct AccountingRowWrite
{
    QuarvoComptaWriteResult result = QuarvoComptaWriteResult::notFound;
    QString invoiceChanges;
    // The names the customer's row holds (question), and whether it shows as registered.
    QString customerName;
    bool customerRegistered = false;
    // The customer's record imported again or made again: its Id and GUID.
    AccountingCustomerMoved customerMoved;
};

using AccountingWrite =
    std::function<AccountingRowWrite(const std::shared_ptr<SqliteConnection> &)>;

AccountingWriteResult accountingWriteOutcomeOf(const AccountingRead<AccountingRowWrite> &read)
{
    switch (read.status) {
    case AccountingReadStatus::done:
        if (read.value.result == QuarvoComptaWriteResult::question)
            return {AccountingWriteOutcome::question,
                    FailureKind::unexpected,
                    {},
                    read.value.customerName,
                    read.value.customerRegistered,
                    read.value.customerMoved};
        if (read.value.result != QuarvoComptaWriteResult::written)
            return {AccountingWriteOutcome::notFound, FailureKind::unexpected, {}};
        return {.outcome = AccountingWriteOutcome::written,
                .invoiceChanges = read.value.invoiceChanges,
                .customerMoved = read.value.customerMoved};
    case AccountingReadStatus::notConnected:
    case AccountingReadStatus::superseded:
        return {AccountingWriteOutcome::pending, read.failure, {}};
    case AccountingReadStatus::failed:
    case AccountingReadStatus::deadline:
        break;
    }
    if (read.failure == FailureKind::locked)
        return {AccountingWriteOutcome::pending, read.failure, {}};
    return {AccountingWriteOutcome::failed, read.failure, {}};
}

// The writes of one kind (one record's: the kind names its Id and its identity), of which the
// worker runs the newest: a write a newer one superseded before it ran takes the outcome of
// the one that ran in its place, a write of the same record.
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
    const AccountingRead<AccountingRowWrite> read =
        co_await AccountingWorker::shared().write<AccountingRowWrite>(kind, std::move(write));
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

// Whether the file `connection` holds is another provider's than the one of `settings`: its
// records are never written, whatever they hold. Worker thread.
bool anotherProvidersFile(const std::shared_ptr<SqliteConnection> &connection,
                          const SettingCompanyData &settings)
{
    return LinkedProvider::judge(settings, LinkedProvider::readCompanies(connection)).isOther();
}

// "<Id>.<what tells the record apart>": the record's GUID, else the values compared in its
// place (those of another company's record of the same Id differ).
QString recordKind(qint64 id, const QStringList &identity)
{
    QString kind = QString::number(id);
    for (const QString &part : identity)
        kind += u'.' + QString::fromLatin1(part.toUtf8().toHex());
    return kind;
}

QString invoiceKind(const RequestInvoice &invoice)
{
    if (!invoice.key.isEmpty())
        return recordKind(invoice.id, {invoice.key});
    return recordKind(invoice.id,
                      {invoice.number, QString::number(invoice.customer),
                       invoice.date ? invoice.date->toString(Qt::ISODate) : QString(),
                       invoice.totalTTC ? QString::number(*invoice.totalTTC, 'f', 2) : QString()});
}

QString customerKind(const AccountingCustomerIdentity &customer)
{
    if (!customer.key.isEmpty())
        return recordKind(customer.id, {customer.key});
    return recordKind(customer.id,
                      {customer.code, customer.name, customer.foreName, customer.companyName,
                       customer.lastName, customer.useName, customer.firstName});
}

} // namespace

QCoro::Task<AccountingWriteResult> AccountingWrites::invoiceSent(InvoiceMark mark)
{
    if (mark.idDemandePaiement.isEmpty() || mark.invoice.id < 0)
        co_return AccountingWriteResult{AccountingWriteOutcome::notFound};
    // Named: GCC 12 destroys a lambda made inside a co_await expression twice.
    // Read here, on the interface thread: the write runs on the worker.
    const SettingCompanyData provider = setting::data->company;
    AccountingWrite write = [mark, provider](const std::shared_ptr<SqliteConnection> &connection) {
        if (anotherProvidersFile(connection, provider))
            return AccountingRowWrite{QuarvoComptaWriteResult::otherRow, {}};
        // Every mark goes through here: only onto the request's own invoice.
        RequestInvoiceCheck found;
        const QuarvoComptaWriteResult result =
            QuarvoComptaAccountingDocumentDataSet::recordAcceptedRequest(
                connection, mark.invoice, mark.idDemandePaiement, mark.sentAt, &found);
        return AccountingRowWrite{result, found.describeChanges(),
                                  found.otherCustomer ? found.otherCustomer->name : QString(),
                                  found.otherCustomer && found.otherCustomer->registered,
                                  found.customerMoved};
    };
    const QString kind = QStringLiteral("write.invoiceSent.") + invoiceKind(mark.invoice);
    co_return co_await writeOfKind(kind, std::move(write));
}

QCoro::Task<AccountingWriteResult> AccountingWrites::customerRegistered(RegistrationMark mark)
{
    if (mark.idClient.isEmpty() || mark.customer.id < 0)
        co_return AccountingWriteResult{AccountingWriteOutcome::notFound};
    // The row holds the identifier being written, an earlier one of the same person (a second
    // registration replaces it), or none yet: the identity and the names compare.
    mark.customer.idClient.clear();
    // Read here, on the interface thread: the write runs on the worker.
    const bool showAll = setting::data->customer.showAll;
    const SettingCompanyData provider = setting::data->company;
    AccountingWrite write = [mark, showAll,
                             provider](const std::shared_ptr<SqliteConnection> &connection) {
        if (anotherProvidersFile(connection, provider))
            return AccountingRowWrite{QuarvoComptaWriteResult::otherRow, {}};
        // Its record made again holding the identifier being written is the customer's.
        const RecreatedAccountingCustomer record =
            RecreatedAccountingCustomer::find(connection, mark.customer, mark.idClient);
        const bool recreated = record.found == RecreatedAccountingCustomer::Found::recreated;
        const AccountingCustomerIdentity customer =
            recreated ? record.followed(mark.customer) : mark.customer;
        AccountingRowWrite written;
        written.result = QuarvoComptaCustomerDataSet::writeRegistration(
            connection, showAll, customer, mark.idClient, mark.registeredAt, &written.customerName,
            &written.customerRegistered);
        if (recreated && record.row.Id != mark.customer.id)
            written.customerMoved.id = record.row.Id;
        if (recreated && written.result == QuarvoComptaWriteResult::written &&
            customer.hasNewKey(record.row))
            written.customerMoved.key = record.row.IdKey;
        return written;
    };
    const QString kind = QStringLiteral("write.customerRegistered.") + customerKind(mark.customer);
    co_return co_await writeOfKind(kind, std::move(write));
}
