#include "app/data/roads/OwedAccountingWrites.h"

#include "app/data/customer/CustomerRegistrationMarks.h"
#include "app/data/customer/CustomerUtils.h"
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

} // namespace

int OwedAccountingWrites::count()
{
    adoptKeptListOnce();
    try {
        return int(RequestInvoiceMarks::owed().size() + CustomerRegistrationMarks::owed().size());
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
    adoptKeptList();
    QList<qint64> requests;
    QList<qint64> customers;
    try {
        requests = RequestInvoiceMarks::owed();
        customers = CustomerRegistrationMarks::owed();
    } catch (const SqlError &error) {
        qWarning().noquote() << "**ERROR (OwedAccountingWrites.writeAll) =>" << error.what();
    }
    int written = 0;
    for (const qint64 id : std::as_const(requests)) {
        const AccountingWriteResult result = co_await RequestInvoiceMarks::write(id);
        if (result.outcome == AccountingWriteOutcome::written)
            ++written;
    }
    for (const qint64 id : std::as_const(customers)) {
        const AccountingWriteResult result = co_await CustomerRegistrationMarks::write(id);
        if (result.outcome == AccountingWriteOutcome::written)
            ++written;
    }
    co_return written;
}
