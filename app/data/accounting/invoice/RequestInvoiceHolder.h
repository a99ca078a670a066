#pragma once

#include "app/data/accounting/invoice/RequestInvoice.h"

#include <memory>
#include <optional>

class SqliteConnection;

// The customer an invoice of the linked file names, against the request's customer.
namespace RequestInvoiceHolder {

// The customer of Id `idRef` (the invoice's Id_Ref) read on `connection` (one of the
// accounting worker's, on its worker), when it is not wholly `invoice.holder`: another person,
// a company, registered under another URSSAF client identifier, or no longer in the file.
// None when it is, or when the request's customer is not known. Throws SqlError.
std::optional<RequestInvoiceOtherCustomer>
otherCustomer(const std::shared_ptr<SqliteConnection> &connection, const RequestInvoice &invoice,
              qint64 idRef);

} // namespace RequestInvoiceHolder
