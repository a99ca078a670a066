#pragma once

#include "app/data/accounting/invoiceline/QuarvoComptaAccountingDocumentDetailModel.h"
#include "common/core/records/RowList.h"

#include <QtGlobal>

#include <functional>

struct PaymentRequestModel;

// The save of the payment request edit dialog: the request and its lines in one transaction,
// so that a failure leaves neither a request without lines nor half-updated lines.
class PaymentRequestSave
{
public:
    // Writes `request`, then its lines, one per line of its accounting invoice (read before,
    // off the interface thread: nothing is read from the accounting file here), with their
    // quantities and amounts (PaymentRequestDetailUtils::rebuildFromInvoice). A new request
    // (Id negative) is inserted whole. A stored one is read again first and must still be
    // prepared; then only the columns the dialog changes are written (job nature, period, the
    // invoice's amounts, ModDate now): the copy's other values may be stale. A new request keeps
    // the GUID of its invoice (AtpInvoiceKey). On success
    // `request` holds its Id and ModDate and the Id is returned. On any failure nothing is
    // stored, `request` is left as it was and the error is thrown: RequestNoLongerPrepared
    // (sent or deleted meanwhile), SqlError, UnusableAmountError.
    static qint64 save(PaymentRequestModel &request,
                       const RowList<QuarvoComptaAccountingDocumentDetailModel> &invoiceLines);
    // The same for a stored request whose invoice is no longer offered or cannot be read now:
    // the stored lines keep their quantities and amounts and take the request's job nature and
    // period (PaymentRequestDetailUtils::applyRequestFields), so the request keeps the amounts
    // it was prepared with, lines included.
    static qint64 saveKeepingAmounts(PaymentRequestModel &request);
};
