#include "app/data/roads/AccountingKeysAdoption.h"

#include "app/data/accounting/company/LinkedProvider.h"
#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/accounting/worker/AccountingWorker.h"
#include "app/data/customer/CustomerSql.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequest/PaymentRequestSql.h"
#include "app/data/paymentrequest/PaymentRequestUtils.h"
#include "app/data/roads/RoadsInFlight.h"
#include "app/data/settings/SettingData.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqliteTransaction.h"
#include "common/core/sql/sqlite.h"

#include <QDebug>
#include <QHash>

namespace {

void warnAdoption(const QString &error)
{
    qWarning().noquote() << "**ERROR (AccountingKeysAdoption.run) =>" << error;
}

// The records without a GUID, as each knows its accounting record.
struct KeylessRecords
{
    QHash<qint64, AccountingCustomerIdentity> customers; // by local Id
    QHash<qint64, RequestInvoice> requests;              // by local Id
};

// The GUIDs found, by local Id.
struct AdoptedKeys
{
    QHash<qint64, QString> customers;
    QHash<qint64, QString> requests;
};

const QString noKey = QStringLiteral(" IS NULL OR %1 = ''");

KeylessRecords keylessRecords()
{
    KeylessRecords records;
    const QString customerKey = QStringLiteral("[CUSTOMER].[AtpAccountingKey]");
    const QList<CustomerModel> customers =
        CustomerUtils::getListAsync(true, QStringLiteral("[CUSTOMER].[IdCustomerQVO] >= 0 AND (") +
                                              customerKey + noKey.arg(customerKey) + u')');
    for (const CustomerModel &customer : customers)
        records.customers.insert(customer.Id, customer.accountingIdentity());
    // A request sent and marked no longer meets its invoice.
    PaymentRequestDataSet requests;
    requests.filter = QStringLiteral("[PAYMENT_REQUEST].[IdInvoice] >= 0 AND "
                                     "([PAYMENT_REQUEST].[AtpInvoiceKey] IS NULL OR "
                                     "[PAYMENT_REQUEST].[AtpInvoiceKey] = '') AND "
                                     "([PAYMENT_REQUEST].[RequestSend] = 0 OR "
                                     "[PAYMENT_REQUEST].[AtpAccountingWriteOwed] IS NOT NULL)");
    requests.fill();
    for (const PaymentRequestModel &request : requests.rows())
        records.requests.insert(request.Id, PaymentRequestUtils::invoiceOf(request));
    return records;
}

// On the worker: the GUID of each record's row, when that row is surely the record's.
AdoptedKeys keysOf(const KeylessRecords &records, AccountingReadContext &context)
{
    AdoptedKeys keys;
    QuarvoComptaCustomerDataSet customers(context.connection(), {.defaultFilters = false});
    for (auto it = records.customers.cbegin(); it != records.customers.cend(); ++it) {
        customers.idFilter = it->id;
        if (customers.fill() == 0)
            continue;
        const QuarvoComptaCustomerModel &row = customers.rows()[0];
        if (!row.IdKey.isEmpty() && it->match(row) == AccountingCustomerMatch::same)
            keys.customers.insert(it.key(), row.IdKey);
    }
    QuarvoComptaAccountingDocumentDataSet invoices(context.connection(),
                                                   {.defaultFilters = false, .orderBy = false});
    for (auto it = records.requests.cbegin(); it != records.requests.cend(); ++it) {
        if (invoices.fill({.id = it->id}) == 0)
            continue;
        const QuarvoComptaAccountingDocumentModel &row = invoices.rows()[0];
        if (!row.IdKey.isEmpty() && it->check(row).row == RequestInvoiceRow::same)
            keys.requests.insert(it.key(), row.IdKey);
    }
    return keys;
}

// Writes each GUID where none was kept meanwhile, in one transaction; gives how many.
int keepKeys(const AdoptedKeys &keys)
{
    SqliteConnection &db = sqlite::connection();
    SqliteTransaction transaction(db);
    int kept = 0;
    const auto keep = [&](const QString &table, const char *column,
                          const QHash<qint64, QString> &byId) {
        const QString name = u'[' + QLatin1String(column) + u']';
        const QString sql = QStringLiteral("UPDATE [") + table + QStringLiteral("] SET ") + name +
                            QStringLiteral(" = ? WHERE [Id] = ? AND (") + name + noKey.arg(name) +
                            u')';
        for (auto it = byId.cbegin(); it != byId.cend(); ++it)
            kept += db.execute(sql, {it.value(), it.key()});
    };
    keep(CustomerSql::t, "AtpAccountingKey", keys.customers);
    keep(PaymentRequestSql::t, "AtpInvoiceKey", keys.requests);
    transaction.commit();
    return kept;
}

} // namespace

QCoro::Task<int> AccountingKeysAdoption::run()
{
    if (RoadsInFlight::wiping())
        co_return 0;
    KeylessRecords records;
    try {
        records = keylessRecords();
    } catch (const SqlError &error) {
        warnAdoption(QString::fromUtf8(error.what()));
        co_return 0;
    }
    if (records.customers.isEmpty() && records.requests.isEmpty())
        co_return 0;
    // Taken only from the file of the provider this data folder serves: a copy of it made for
    // another company keeps its GUIDs and its Ids. Its companies are read in the same job as
    // its rows, as the file is then; a file whose companies cannot be read gives nothing.
    const SettingCompanyData provider = setting::data->company;
    std::function<AdoptedKeys(AccountingReadContext &)> read =
        [records, provider](AccountingReadContext &context) {
            const QList<ProviderCompany> companies =
                LinkedProvider::readCompanies(context.connection());
            if (LinkedProvider::judge(provider, companies).verdict != LinkedProvider::Verdict::own)
                return AdoptedKeys{};
            return keysOf(records, context);
        };
    const AccountingRead<AdoptedKeys> found = co_await AccountingWorker::shared().read<AdoptedKeys>(
        QStringLiteral("link.keysAdoption"), std::move(read));
    if (!found.ok()) {
        if (!found.superseded())
            warnAdoption(found.error);
        co_return 0;
    }
    // A restore or a deletion begun meanwhile: what was read may be gone or undone.
    if (RoadsInFlight::wiping())
        co_return 0;
    try {
        co_return keepKeys(found.value);
    } catch (const SqlError &error) {
        warnAdoption(QString::fromUtf8(error.what()));
        co_return 0;
    }
}
