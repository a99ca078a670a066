#pragma once

#include "app/data/accounting/invoice/RequestInvoice.h"

#include <memory>

class SqliteConnection;

// The customer an invoice of the linked file names, against the request's customer.
namespace RequestInvoiceHolder {

// What `row`, the stored invoice of Id `invoice.id` read on `connection` (one of the
// accounting worker's, on its worker), is to the request (RequestInvoice::check), and, when it
// is the request's invoice, its customer (the invoice's Id_Ref) when that is not
// `invoice.holder` (another record, registered under another URSSAF client identifier, or no
// longer in the file) or is it by its keys under names that share nothing with those kept (a
// question for the user: RequestInvoiceCheck::otherCustomer), its names when it is
// `invoice.holder` renamed (customerRenamed) and its GUID when it is `invoice.holder` by its
// URSSAF client identifier under another GUID than the one kept (customerNewKey). An invoice
// naming another record than its customer's Id: the customer's record made again holding its
// URSSAF client identifier is its customer (customerNewId), else where the customer's record
// stands is told (customerRecord). Throws SqlError.
RequestInvoiceCheck check(const std::shared_ptr<SqliteConnection> &connection,
                          RequestInvoice invoice, const QuarvoComptaAccountingDocumentModel &row);

} // namespace RequestInvoiceHolder
