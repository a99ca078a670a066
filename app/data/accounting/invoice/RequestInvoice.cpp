#include "app/data/accounting/invoice/RequestInvoice.h"

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentModel.h"

bool RequestInvoice::isRow(const QuarvoComptaAccountingDocumentModel &row) const
{
    return row.Id == id && row.DocumentRef == number && (customer == -1 || row.Id_Ref == customer);
}
