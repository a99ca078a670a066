#include "app/data/accounting/writes/AccountingWrites.h"

#include "app/data/accounting/QuarvoComptaDataSet.h"
#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/accounting/reader/AccountingReader.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequest/PaymentRequestUtils.h"
#include "app/data/settings/SettingData.h"
#include "common/core/attributes/dbObject.h"

#include <QDebug>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// Where the kept writes are stored: one attribute of the own database, a JSON array.
const QString storeClass = QStringLiteral("accounting");
const QString storeAttribute = QStringLiteral("pendingWrites");

enum class Kind { invoiceSent, customerRegistered };

// One kept write. An invoice mark keeps only its request's Id: the request holds what is
// written (invoice, reference, date) and is read again when the write is made.
struct Pending
{
    Kind kind = Kind::invoiceSent;
    // The payment request (invoiceSent) or the accounting customer (customerRegistered).
    qint64 id = -1;
    QString idClient;
    QDateTime when;

    bool sameTarget(const Pending &other) const { return kind == other.kind && id == other.id; }
};

const char *kindName(Kind kind)
{
    return kind == Kind::invoiceSent ? "invoiceSent" : "customerRegistered";
}

struct Queue
{
    bool loaded = false;
    std::vector<Pending> writes;
    bool writing = false;
};

Queue &queue()
{
    static Queue shared;
    return shared;
}

void warn(const QString &operation, const QString &error)
{
    qWarning().noquote() << QStringLiteral("**ERROR (AccountingWrites.%1) => ").arg(operation) +
                                error;
}

void load()
{
    Queue &kept = queue();
    if (kept.loaded)
        return;
    kept.loaded = true;
    try {
        const QString text = dbObject::getStringValue(storeClass, storeAttribute, -1);
        if (text.isEmpty())
            return;
        const Json list = Json::parse(text.toStdString());
        for (const Json &item : list) {
            Pending write;
            write.kind = item.value("kind", std::string()) == kindName(Kind::customerRegistered)
                             ? Kind::customerRegistered
                             : Kind::invoiceSent;
            write.id = item.value("id", qint64(-1));
            write.idClient = QString::fromStdString(item.value("idClient", std::string()));
            write.when = QDateTime::fromString(
                QString::fromStdString(item.value("when", std::string())), Qt::ISODateWithMs);
            if (write.id >= 0)
                kept.writes.push_back(write);
        }
    } catch (const std::exception &error) {
        warn(QStringLiteral("load"), QString::fromUtf8(error.what()));
    }
}

void store()
{
    Json list = Json::array();
    for (const Pending &write : queue().writes) {
        Json item;
        item["kind"] = kindName(write.kind);
        item["id"] = write.id;
        if (write.kind == Kind::customerRegistered) {
            item["idClient"] = write.idClient.toStdString();
            item["when"] = write.when.toString(Qt::ISODateWithMs).toStdString();
        }
        list.push_back(std::move(item));
    }
    try {
        if (!dbObject::setStringValue(storeClass, storeAttribute,
                                      QString::fromStdString(list.dump()), -1))
            warn(QStringLiteral("store"), QStringLiteral("the kept writes could not be stored"));
    } catch (const std::exception &error) {
        warn(QStringLiteral("store"), QString::fromUtf8(error.what()));
    }
}

void keep(const Pending &write)
{
    load();
    std::vector<Pending> &writes = queue().writes;
    std::erase_if(writes, [&](const Pending &kept) { return kept.sameTarget(write); });
    writes.push_back(write);
    store();
}

void drop(const Pending &write)
{
    std::vector<Pending> &writes = queue().writes;
    const auto before = writes.size();
    std::erase_if(writes, [&](const Pending &kept) { return kept.sameTarget(write); });
    if (writes.size() != before)
        store();
}

using Write = std::function<QuarvoComptaWriteResult(const std::shared_ptr<SqliteConnection> &)>;

// The marking of the send road: the invoice the request was made from gets URSSAF's
// reference, when the row of its Id is that invoice (otherRow, nothing written, when another
// accounting file holds another invoice there). Every mark goes through here. Worker thread:
// `invoice` is read from the own database beforehand (PaymentRequestUtils::invoiceOf).
QuarvoComptaWriteResult markInvoice(const std::shared_ptr<SqliteConnection> &connection,
                                    const RequestInvoice &invoice,
                                    const PaymentRequestModel &request)
{
    return QuarvoComptaAccountingDocumentDataSet::recordAcceptedRequest(
        connection, invoice, request.AtpIdDemandePaiement,
        request.RequestSendDate.value_or(QDateTime::currentDateTime()));
}

AccountingWriteResult outcomeOf(const AccountingRead<QuarvoComptaWriteResult> &read)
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

// One attempt at `write` on the worker. `request` is the request an invoice mark is made
// from (read again from the own database for a kept mark).
QCoro::Task<AccountingWriteResult> attempt(Pending write,
                                           std::optional<PaymentRequestModel> request)
{
    if (write.kind == Kind::invoiceSent) {
        if (!request) {
            try {
                PaymentRequestDataSet requests;
                if (requests.fill({.id = write.id}) > 0)
                    request = requests.rows()[0];
            } catch (const std::exception &error) {
                warn(QStringLiteral("invoiceSent"), QString::fromUtf8(error.what()));
                co_return AccountingWriteResult{AccountingWriteOutcome::pending,
                                                OutsideFailure::kindOf(error)};
            }
        }
        // The request is gone, or holds no reference to write: nothing to mark.
        if (!request || request->AtpIdDemandePaiement.isEmpty() || request->IdInvoice < 0)
            co_return AccountingWriteResult{AccountingWriteOutcome::notFound};
        const PaymentRequestModel marked = *request;
        // Its local customer is read here, on the interface thread: the write runs on the worker.
        RequestInvoice invoice;
        try {
            invoice = PaymentRequestUtils::invoiceOf(marked);
        } catch (const std::exception &error) {
            warn(QStringLiteral("invoiceSent"), QString::fromUtf8(error.what()));
            co_return AccountingWriteResult{AccountingWriteOutcome::pending,
                                            OutsideFailure::kindOf(error)};
        }
        // Named: GCC 12 destroys a lambda made inside a co_await expression twice.
        Write mark = [invoice, marked](const std::shared_ptr<SqliteConnection> &connection) {
            return markInvoice(connection, invoice, marked);
        };
        const QString kind = QStringLiteral("write.invoiceSent.%1").arg(write.id);
        const AccountingRead<QuarvoComptaWriteResult> read =
            co_await AccountingReader::shared().write<QuarvoComptaWriteResult>(kind,
                                                                               std::move(mark));
        co_return outcomeOf(read);
    }
    // Read here, on the interface thread: the write runs on the worker.
    const bool showAll = setting::data->customer.showAll;
    Write registration = [write, showAll](const std::shared_ptr<SqliteConnection> &connection) {
        return QuarvoComptaCustomerDataSet::writeRegistration(connection, showAll, write.id,
                                                              write.idClient, write.when);
    };
    const QString kind = QStringLiteral("write.customerRegistered.%1").arg(write.id);
    const AccountingRead<QuarvoComptaWriteResult> read =
        co_await AccountingReader::shared().write<QuarvoComptaWriteResult>(
            kind, std::move(registration));
    co_return outcomeOf(read);
}

QCoro::Task<AccountingWriteResult> writeOrKeep(Pending write,
                                               std::optional<PaymentRequestModel> request)
{
    const AccountingWriteResult result = co_await attempt(write, std::move(request));
    if (result.outcome == AccountingWriteOutcome::pending)
        keep(write);
    else {
        load();
        // Written now: an older kept copy has nothing left to do.
        drop(write);
    }
    co_return result;
}

} // namespace

QCoro::Task<AccountingWriteResult> AccountingWrites::invoiceSent(PaymentRequestModel request)
{
    const Pending write{.kind = Kind::invoiceSent, .id = request.Id};
    return writeOrKeep(write, std::move(request));
}

QCoro::Task<AccountingWriteResult>
AccountingWrites::customerRegistered(qint64 customerId, QString idClient, QDateTime when)
{
    const Pending write{.kind = Kind::customerRegistered,
                        .id = customerId,
                        .idClient = std::move(idClient),
                        .when = std::move(when)};
    return writeOrKeep(write, std::nullopt);
}

int AccountingWrites::pendingCount()
{
    load();
    return int(queue().writes.size());
}

QCoro::Task<int> AccountingWrites::writePending()
{
    load();
    Queue &kept = queue();
    if (kept.writing || kept.writes.empty())
        co_return 0;
    kept.writing = true;
    int written = 0;
    // A copy: the list may change while a write is awaited.
    const std::vector<Pending> writes = kept.writes;
    for (const Pending &write : writes) {
        const AccountingWriteResult result = co_await attempt(write, std::nullopt);
        switch (result.outcome) {
        case AccountingWriteOutcome::written:
            ++written;
            drop(write);
            break;
        case AccountingWriteOutcome::notFound:
            warn(QStringLiteral("writePending"),
                 QStringLiteral("%1 %2: no row to write any more, or another invoice's")
                     .arg(kindName(write.kind))
                     .arg(write.id));
            drop(write);
            break;
        case AccountingWriteOutcome::pending:
        case AccountingWriteOutcome::failed:
            break;
        }
    }
    kept.writing = false;
    co_return written;
}

void AccountingWrites::reset()
{
    queue() = Queue{};
}
