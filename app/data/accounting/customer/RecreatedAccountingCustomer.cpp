/*
 * Looks for a customer's record in two reads: first the row of its known Id, then the rows holding
 * its client identifier. The outcome combines both, and followed() then carries the new Id over to
 * the identity; it needs a result of recreated, since row is filled in that case only.
 */
#include "app/data/accounting/customer/RecreatedAccountingCustomer.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"

RecreatedAccountingCustomer
RecreatedAccountingCustomer::find(const std::shared_ptr<SqliteConnection> &connection,
                                  const AccountingCustomerIdentity &customer,
                                  const QString &idClient)
{
    RecreatedAccountingCustomer record;
    if (idClient.isEmpty() || customer.id < 0)
        return record;
    // Every row, archived or not: an archived record is still the customer's.
    QuarvoComptaCustomerDataSet own(connection, {.defaultFilters = false, .orderBy = false});
    // The order matters: rows()[0] may be read only once fill() has found a row.
    record.ownRowGone = own.fill({.id = customer.id}) == 0 ||
                        customer.judge(own.rows()[0]) == AccountingCustomerJudgement::other;
    QuarvoComptaCustomerDataSet holding(connection, {.defaultFilters = false, .orderBy = false});
    holding.filter = u'[' + holding.tableName() + QStringLiteral("].[UrssafApiIdClient] = ?");
    holding.filterArguments = {idClient};
    record.holders = holding.fill();
    // With known Id 12 and a single holder of Id 40, the result is recreated if row 12 is gone,
    // but none if row 12 is still the customer's.
    if (record.holders > 1) {
        record.found = Found::shared;
    } else if (record.holders == 1 && (record.ownRowGone || holding.rows()[0].Id == customer.id)) {
        record.found = Found::recreated;
        record.row = holding.rows()[0];
    }
    return record;
}

AccountingCustomerIdentity
RecreatedAccountingCustomer::followed(AccountingCustomerIdentity customer) const
{
    customer.id = row.Id;
    customer.idClient = row.UrssafApiIdClient;
    return customer;
}
