#pragma once

#include "app/data/accounting/customer/QuarvoComptaCustomerModel.h"
#include "app/data/customer/CustomerModel.h"

#include <QCoro/QCoroTask>

// The local customer of an accounting customer of the linked file, as "Ajouter" and the
// customer list look it up.
struct CustomerOfAccountingRow
{
    // Empty when none.
    CustomerModel customer;
    // None found, and the row's URSSAF client identifier is a local customer's held by several
    // records of the file: none of them is taken for it.
    bool clientIdShared = false;

    // The local customer made for accounting customer `row` of the linked file: the one of its
    // Id (CustomerUtils::ofAccountingCustomer); else, `row` holding the URSSAF client
    // identifier of a local customer whose record the file no longer holds under its Id, and
    // no other record holding it (its record deleted and made again in the accounting
    // program), that customer. Imported again or made again, the customer takes `row`'s Id,
    // and its GUID where the names leave no question (AccountingCustomerIdentity::hasNewKey).
    // An empty one when none is, or when it cannot be read. The file is read on the
    // accounting worker. Interface thread.
    static QCoro::Task<CustomerOfAccountingRow> find(QuarvoComptaCustomerModel row);
};
