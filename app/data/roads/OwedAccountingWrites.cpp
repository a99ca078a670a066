#include "app/data/roads/OwedAccountingWrites.h"

#include "app/data/accounting/writes/WritesAwaitingTheirFile.h"
#include "app/data/customer/CustomerRegistrationMarks.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequest/PaymentRequestUtils.h"
#include "app/data/paymentrequest/RequestInvoiceMarks.h"
#include "app/data/roads/RoadsInFlight.h"
#include "common/core/attributes/dbObject.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqliteStatement.h"
#include "common/core/sql/sqlite.h"

#include <QDebug>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

namespace {

bool &owedWritesRunning()
{
    static bool running = false;
    return running;
}

// Marks a run under way for as long as it lives: also a run whose coroutine is destroyed
// before its end (a closing test, the end of the process) ends it.
struct OwedWritesRun
{
    OwedWritesRun() { owedWritesRunning() = true; }
    ~OwedWritesRun() { owedWritesRunning() = false; }
    OwedWritesRun(const OwedWritesRun &) = delete;
    OwedWritesRun &operator=(const OwedWritesRun &) = delete;
};

// Whether the settings store ever held the class: its read would make the class and the
// attribute rows otherwise (a look that writes).
bool storeHoldsClass(const QString &className)
{
    SqliteStatement query(*sqlite::database,
                          QStringLiteral("SELECT 1 FROM [OBJECT_CLASS] WHERE [Name] = ? LIMIT 1"));
    query.bind(1, className);
    return query.step();
}

// Releases before this one kept the writes a busy file refused as one JSON list in the
// settings store (class "accounting", attribute "pendingWrites"): each becomes the debt of
// its row, and the list is emptied.
void adoptKeptList()
{
    const QString storeClass = QStringLiteral("accounting");
    const QString storeAttribute = QStringLiteral("pendingWrites");
    try {
        if (!storeHoldsClass(storeClass))
            return;
        const QString text = dbObject::getStringValue(storeClass, storeAttribute, -1);
        if (text.isEmpty() || text == u"[]")
            return;
        const nlohmann::json list = nlohmann::json::parse(text.toStdString());
        const QDateTime now = QDateTime::currentDateTime();
        for (const nlohmann::json &item : list) {
            const qint64 id = item.value("id", qint64(-1));
            if (id < 0)
                continue;
            if (item.value("kind", std::string()) == "customerRegistered") {
                const CustomerModel local = CustomerUtils::getAsync({.idCustomerQVO = id});
                const QDateTime when = QDateTime::fromString(
                    QString::fromStdString(item.value("when", std::string())), Qt::ISODateWithMs);
                if (local.Id >= 0 && !local.AtpIdClient.isEmpty())
                    CustomerUtils::setAccountingWriteOwed(local.Id, when.isValid() ? when : now);
            } else {
                PaymentRequestUtils::setAccountingWriteOwed(id, now);
            }
        }
        dbObject::setStringValue(storeClass, storeAttribute, QStringLiteral("[]"), -1);
    } catch (const std::exception &error) {
        qWarning().noquote() << "**ERROR (OwedAccountingWrites.adoptKeptList) =>" << error.what();
    }
}

// Once per own database: the count is asked every few seconds.
void adoptKeptListOnce()
{
    static std::weak_ptr<SqliteConnection> adopted;
    if (!sqlite::database || adopted.lock() == sqlite::database)
        return;
    adopted = sqlite::database;
    adoptKeptList();
}

// The invoice number of a request of local customer `idCustomer` still to send (a send in doubt
// is looked up, not sent); empty when none.
QString invoiceToSendOf(qint64 idCustomer)
{
    PaymentRequestDataSet requests;
    requests.idCustomer = idCustomer;
    requests.requestStatus = RequestStatus::prepare;
    requests.fill();
    for (const PaymentRequestModel &request : requests.rows()) {
        if (!requestIsInDoubt(request))
            return request.InvoiceNo;
    }
    return {};
}

// `waiting` as a question, when its write waits for the user's word on the linked file's row of
// local customer `idCustomer`.
OwedAccountingWrites::WaitingWrite waitingTheUsersWord(OwedAccountingWrites::WaitingWrite waiting,
                                                       WritesAwaitingTheirFile::Write write,
                                                       qint64 id, qint64 idCustomer)
{
    using Kind = OwedAccountingWrites::WaitingWrite::Kind;
    const std::optional<WritesAwaitingTheirFile::WaitingQuestion> question =
        WritesAwaitingTheirFile::questionOf(write, id);
    if (!question)
        return waiting;
    waiting.kind = write == WritesAwaitingTheirFile::Write::invoiceMark
                       ? Kind::invoiceMarkQuestion
                       : Kind::registrationQuestion;
    waiting.rowName = question->rowName;
    waiting.rowRegistered = question->rowRegistered;
    waiting.toSendInvoice = invoiceToSendOf(idCustomer);
    return waiting;
}

// What the user is told of a write that waits for its file or for his word; none when it cannot
// be read.
std::optional<OwedAccountingWrites::WaitingWrite>
waitingWriteOf(WritesAwaitingTheirFile::Write write, qint64 id)
{
    using WaitingWrite = OwedAccountingWrites::WaitingWrite;
    try {
        if (write == WritesAwaitingTheirFile::Write::invoiceMark) {
            PaymentRequestDataSet requests({.defaultFilters = false});
            if (requests.fill({.id = id}) == 0)
                return std::nullopt;
            const PaymentRequestModel &request = requests.rows()[0];
            const RequestInvoice invoice = PaymentRequestUtils::invoiceOf(request);
            const WaitingWrite waiting{.kind = WaitingWrite::Kind::invoiceMark,
                                       .what = request.InvoiceNo,
                                       .reference = request.AtpIdDemandePaiement,
                                       .kept = invoice.holder ? invoice.holder->keptNames().shown()
                                                              : request.CustomerDesc};
            return waitingTheUsersWord(waiting, write, id, request.IdCustomer);
        }
        const CustomerModel customer = CustomerUtils::getAsync({.id = id, .defaultFilters = false});
        if (customer.Id < 0)
            return std::nullopt;
        const WaitingWrite waiting{.kind = WaitingWrite::Kind::registration,
                                   // Named as the registration's own messages name it.
                                   .what = customer.LastName + u' ' + customer.FirstName,
                                   .reference = customer.AtpIdClient,
                                   .kept = customer.accountingIdentity().keptNames().shown()};
        return waitingTheUsersWord(waiting, write, id, customer.Id);
    } catch (const SqlError &error) {
        qWarning().noquote() << "**ERROR (OwedAccountingWrites.waitingWriteOf) =>" << error.what();
        return std::nullopt;
    }
}

// A run of the owed writes the file linked now may take: how many were written, and those found
// waiting for their file that the user was not told of yet (now taken as told).
struct OwedWritesMade
{
    int written = 0;
    QList<OwedAccountingWrites::WaitingWrite> waiting;
};

QCoro::Task<OwedWritesMade> writeWritable()
{
    using WaitingWrite = OwedAccountingWrites::WaitingWrite;
    using Write = WritesAwaitingTheirFile::Write;
    adoptKeptList();
    QList<qint64> requests;
    QList<qint64> customers;
    try {
        requests =
            WritesAwaitingTheirFile::writable(Write::invoiceMark, RequestInvoiceMarks::owed());
        customers = WritesAwaitingTheirFile::writable(Write::registration,
                                                      CustomerRegistrationMarks::owed());
    } catch (const SqlError &error) {
        qWarning().noquote() << "**ERROR (OwedAccountingWrites.writeAll) =>" << error.what();
    }
    OwedWritesMade made;
    const auto tally = [&](Write write, qint64 id, const AccountingWriteResult &result) {
        if (result.outcome == AccountingWriteOutcome::written)
            ++made.written;
        // Written onto its invoice changed since: the user should look at both.
        if (result.outcome == AccountingWriteOutcome::written && !result.invoiceChanges.isEmpty()) {
            if (std::optional<WaitingWrite> told = waitingWriteOf(write, id)) {
                told->kind = WaitingWrite::Kind::changedInvoiceMarked;
                told->changes = result.invoiceChanges;
                made.waiting.append(*told);
            }
            return;
        }
        const bool question = result.outcome == AccountingWriteOutcome::question;
        if ((result.outcome != AccountingWriteOutcome::notFound && !question) ||
            WritesAwaitingTheirFile::told(write, id))
            return;
        if (std::optional<WaitingWrite> told = waitingWriteOf(write, id)) {
            if (question) {
                told->kind = write == Write::invoiceMark ? WaitingWrite::Kind::invoiceMarkQuestion
                                                         : WaitingWrite::Kind::registrationQuestion;
                told->rowName = result.customerName;
                told->rowRegistered = result.customerRegistered;
            }
            made.waiting.append(*told);
            WritesAwaitingTheirFile::markTold(write, id);
        }
    };
    for (const qint64 id : std::as_const(requests)) {
        const AccountingWriteResult result = co_await RequestInvoiceMarks::write(id);
        tally(Write::invoiceMark, id, result);
    }
    for (const qint64 id : std::as_const(customers)) {
        const AccountingWriteResult result = co_await CustomerRegistrationMarks::write(id);
        tally(Write::registration, id, result);
    }
    co_return made;
}

} // namespace

int OwedAccountingWrites::count()
{
    adoptKeptListOnce();
    try {
        return int(WritesAwaitingTheirFile::writable(WritesAwaitingTheirFile::Write::invoiceMark,
                                                     RequestInvoiceMarks::owed())
                       .size() +
                   WritesAwaitingTheirFile::writable(WritesAwaitingTheirFile::Write::registration,
                                                     CustomerRegistrationMarks::owed())
                       .size());
    } catch (const SqlError &error) {
        qWarning().noquote() << "**ERROR (OwedAccountingWrites.count) =>" << error.what();
        return 0;
    }
}

QCoro::Task<int> OwedAccountingWrites::writeAll()
{
    // While the own data are emptied or restored, what is read now may be gone or undone.
    if (owedWritesRunning() || RoadsInFlight::wiping())
        co_return 0;
    const OwedWritesRun run;
    const OwedWritesMade made = co_await writeWritable();
    if (!made.waiting.isEmpty() && waitingTold)
        waitingTold(made.waiting);
    co_return made.written;
}

QCoro::Task<int> OwedAccountingWrites::writeBeforeWipe()
{
    if (RoadsInFlight::wiping())
        co_return 0;
    const OwedWritesMade made = co_await writeWritable();
    co_return made.written;
}

QList<OwedAccountingWrites::WaitingWrite> OwedAccountingWrites::stillOwed()
{
    using Write = WritesAwaitingTheirFile::Write;
    QList<WaitingWrite> owed;
    try {
        for (const qint64 id : RequestInvoiceMarks::owed()) {
            if (const std::optional<WaitingWrite> write = waitingWriteOf(Write::invoiceMark, id))
                owed.append(*write);
        }
        for (const qint64 id : CustomerRegistrationMarks::owed()) {
            if (const std::optional<WaitingWrite> write = waitingWriteOf(Write::registration, id))
                owed.append(*write);
        }
    } catch (const SqlError &error) {
        qWarning().noquote() << "**ERROR (OwedAccountingWrites.stillOwed) =>" << error.what();
        return {};
    }
    return owed;
}
