#pragma once

#include "app/data/accounting/customer/AccountingCustomerIdentity.h"
#include "app/data/accounting/customer/QuarvoComptaCustomerModel.h"

#include <QString>

#include <memory>

class SqliteConnection;

// A registered customer's accounting record deleted and made again in the accounting program
// (re-created, imported again) has another Id and another GUID. The URSSAF client identifier
// this application wrote into it still tells it, where no other record of the file holds it.
struct RecreatedAccountingCustomer
{
    enum class Found {
        // Nothing to follow: not registered, its record is still the row of its Id without
        // holding its client identifier, or no record holds it.
        none,
        // Its record: `row`, the one record holding its client identifier, where the row of
        // its Id is gone or another customer's (made again under another Id), or is that
        // record (imported again, perhaps under another GUID).
        recreated,
        // `holders` records hold its client identifier: none is taken for it.
        shared,
    };
    Found found = Found::none;
    QuarvoComptaCustomerModel row;
    int holders = 0;
    // The row of its Id is no longer its record (no row, or another customer's).
    bool ownRowGone = false;

    // What the file of `connection` holds of `customer`'s record, by the URSSAF client
    // identifier `idClient` it was registered under. Throws SqlError.
    static RecreatedAccountingCustomer find(const std::shared_ptr<SqliteConnection> &connection,
                                            const AccountingCustomerIdentity &customer,
                                            const QString &idClient);
    // `customer` known by its record made again: `row`'s Id and client identifier; its GUID,
    // Code and names as kept (the names then judged as ever: AccountingCustomerIdentity::judge,
    // its new GUID taken where they agree: hasNewKey).
    AccountingCustomerIdentity followed(AccountingCustomerIdentity customer) const;
};
