#pragma once

#include "app/data/accounting/invoice/RequestInvoice.h"

#include <memory>
#include <optional>

class SqliteConnection;

// The customer an invoice of the linked file names, against the request's customer.
namespace RequestInvoiceHolder {

// The customer of Id `idRef` (the invoice's Id_Ref) read on `connection` (one of the
// accounting worker's, on its worker), when it is not `invoice.holder` (another record,
// registered under another URSSAF client identifier, or no longer in the file) or is it by its
// keys under names that share nothing with those kept (a question for the user).
// None when it is, or when the request's customer is not known. Throws SqlError.
// `renamed`, when given, receives its names as the file holds them when it is `invoice.holder`
// renamed (empty otherwise); `newKey` its GUID when it is `invoice.holder` by its URSSAF client
// identifier under another GUID than the one kept (empty otherwise).
std::optional<RequestInvoiceOtherCustomer>
otherCustomer(const std::shared_ptr<SqliteConnection> &connection, const RequestInvoice &invoice,
              qint64 idRef, QString *renamed = nullptr, QString *newKey = nullptr);

} // namespace RequestInvoiceHolder
