#include "app/data/accounting/invoice/RequestInvoice.h"

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentModel.h"

#include <cmath>

namespace {

qint64 requestInvoiceCents(double amount)
{
    return qint64(std::llround(amount * 100));
}

} // namespace

bool RequestInvoice::isRow(const QuarvoComptaAccountingDocumentModel &row) const
{
    if (row.Id != id || row.DocumentRef != number)
        return false;
    if (customer != -1 && row.Id_Ref != customer)
        return false;
    if (date && (!row.DocumentDate || row.DocumentDate->date() != *date))
        return false;
    return !totalTTC || requestInvoiceCents(row.TotalTTC) == requestInvoiceCents(*totalTTC);
}
