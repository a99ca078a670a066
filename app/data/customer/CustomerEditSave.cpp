/*
 * Writes the dialog's copy of a customer to the database in one transaction, after checking that
 * nothing stored since the copy was read would be overwritten or doubled; each early return leaves
 * before the commit.
 */
#include "app/data/customer/CustomerEditSave.h"

#include "app/data/customer/CustomerDataSet.h"
#include "app/data/customer/CustomerHelper.h"
#include "app/data/customer/CustomerUtils.h"
#include "common/core/sql/SqliteTransaction.h"
#include "common/core/sql/sqlite.h"

CustomerEditSave::Outcome CustomerEditSave::save(const CustomerModel &customer)
{
    SqliteTransaction transaction(sqlite::connection());
    if (customer.Id >= 0) {
        const CustomerModel stored = CustomerUtils::getAsync({.id = customer.Id});
        if (!stored.AtpIdClient.isEmpty() && stored.AtpIdClient != customer.AtpIdClient)
            return Outcome::registeredMeanwhile;
    } else if (CustomerUtils::madeForSameAccountingCustomer(customer).isNotEmpty()) {
        return Outcome::storedMeanwhile;
    }
    CustomerDataSet customers;
    customers.addRow(CustomerHelper::New(customer));
    // The returned id is used below because a new customer's copy still has Id -1.
    const qint64 id = customers.sqlUpdateCurrent();
    CustomerUtils::keepAccountingIdentity(id, customer);
    transaction.commit();
    return Outcome::saved;
}
