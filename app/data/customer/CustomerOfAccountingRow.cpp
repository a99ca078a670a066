/*
 * Finds the local customer that belongs to a row of the accounting customer list, even after that
 * record got another Id or GUID. It first asks the local database for a customer made for this
 * row. Failing that, it takes the local customers with the row's URSSAF identifier but another
 * accounting Id, and has the accounting worker check whether the record of one of them now lives
 * in this row. A match is moved onto the row's keys before it is returned.
 */
#include "app/data/customer/CustomerOfAccountingRow.h"

#include "app/data/accounting/customer/RecreatedAccountingCustomer.h"
#include "app/data/accounting/worker/AccountingWorker.h"
#include "app/data/customer/CustomerUtils.h"
#include "common/core/sql/SqlError.h"

#include <QDebug>

namespace {

void warnOfRow(const QString &error)
{
    qWarning().noquote() << "**ERROR (CustomerOfAccountingRow.find) =>" << error;
}

// `customer` takes what `row`, its record imported again or made again, holds under other keys
// than kept (the road goes on with them where they could not be stored).
CustomerModel followedOnto(CustomerModel customer, const AccountingCustomerIdentity &identity,
                           const QuarvoComptaCustomerModel &row)
{
    // `moved` holds only the keys that differ. If the Id went from 12 to 30 under the same GUID,
    // only the id is set; if nothing differs, the customer comes back without a database write.
    AccountingCustomerMoved moved;
    if (customer.IdCustomerQVO != row.Id)
        moved.id = row.Id;
    if (identity.hasNewKey(row))
        moved.key = row.IdKey;
    if (moved.isEmpty())
        return customer;
    CustomerUtils::followAccountingRecord(customer.Id, moved);
    // The returned copy is updated as well, so the caller works with the row's current keys
    // without reading the customer again. The GUID is replaced only when `identity` reported a new
    // one.
    customer.IdCustomerQVO = row.Id;
    if (!moved.key.isEmpty())
        customer.AtpAccountingKey = moved.key;
    return customer;
}

} // namespace

QCoro::Task<CustomerOfAccountingRow> CustomerOfAccountingRow::find(QuarvoComptaCustomerModel row)
{
    // The row is taken by value because the coroutine suspends further down: a reference could
    // outlive the caller's object, while the copy lives in the coroutine frame.
    CustomerOfAccountingRow found;
    // The local customers registered under the row's identifier and made for another record.
    QList<CustomerModel> registered;
    try {
        found.customer = CustomerUtils::ofAccountingCustomer(row);
        // The search by identifier needs a row that has an Id and an identifier. Without the last
        // test, an empty identifier would match the customers that were not registered yet.
        if (found.customer.isEmpty() && row.Id >= 0 && !row.UrssafApiIdClient.isEmpty())
            registered = CustomerUtils::getListAsync(
                true,
                QStringLiteral("[CUSTOMER].[AtpIdClient]=? AND [CUSTOMER].[IdCustomerQVO]!=?"),
                {row.UrssafApiIdClient, row.Id});
    } catch (const SqlError &error) {
        warnOfRow(QString::fromUtf8(error.what()));
        co_return CustomerOfAccountingRow{};
    }
    if (found.customer.isNotEmpty()) {
        // A direct match ends the search without reading the accounting file; only changed keys
        // are followed.
        found.customer = followedOnto(found.customer, found.customer.accountingIdentity(), row);
        co_return found;
    }
    if (registered.isEmpty())
        co_return found;

    QList<AccountingCustomerIdentity> identities;
    // The identities are in the same order as `registered`. The loop at the end depends on this to
    // get from a record back to its customer.
    for (const CustomerModel &customer : std::as_const(registered))
        identities.append(customer.accountingIdentity());
    const QString idClient = row.UrssafApiIdClient;
    std::function<QList<RecreatedAccountingCustomer>(AccountingReadContext &)> read =
        [identities, idClient](AccountingReadContext &context) {
            QList<RecreatedAccountingCustomer> records;
            for (const AccountingCustomerIdentity &identity : identities)
                records.append(
                    RecreatedAccountingCustomer::find(context.connection(), identity, idClient));
            return records;
        };
    // The row's Id is part of the name, so reads for different rows have different kinds: row 42
    // gives customerOfRow.42.
    const QString kind = QStringLiteral("customerOfRow.%1").arg(row.Id);
    const AccountingRead<QList<RecreatedAccountingCustomer>> records =
        co_await AccountingWorker::shared().read<QList<RecreatedAccountingCustomer>>(
            kind, std::move(read));
    // A failed read is only logged. The result then has an empty customer, just as when no
    // candidate matches.
    if (!records.ok()) {
        warnOfRow(records.error);
        co_return found;
    }
    for (qsizetype at = 0; at < records.value.size() && at < registered.size(); ++at) {
        const RecreatedAccountingCustomer &record = records.value[at];
        // The flag is provisional. If the first candidate is shared and the second was recreated
        // in this row, the second is returned and the flag is cleared; it stays set only when no
        // candidate matches.
        if (record.found == RecreatedAccountingCustomer::Found::shared)
            found.clientIdShared = true;
        // A record made again under another Id belongs to a different row of the list, so that
        // customer must not be attached to this one.
        if (record.found != RecreatedAccountingCustomer::Found::recreated ||
            record.row.Id != row.Id)
            continue;
        // The identity passed on is the one that followed() gives for the record, not the one kept
        // before, and the keys come from the row just read from the file. The first match ends the
        // search.
        found.customer = followedOnto(registered[at], record.followed(identities[at]), record.row);
        found.clientIdShared = false;
        co_return found;
    }
    co_return found;
}
