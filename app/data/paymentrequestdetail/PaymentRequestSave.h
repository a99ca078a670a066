#pragma once

#include <QtGlobal>

struct PaymentRequestModel;

// How the save of a payment request brings its lines in step.
enum class PaymentRequestLines {
    // One line per line of the accounting invoice, with its quantity and amounts
    // (PaymentRequestDetailUtils::rebuildFromInvoice).
    fromInvoice,
    // The stored lines keep their quantities and amounts and take the request's job nature and
    // period (PaymentRequestDetailUtils::applyRequestFields): the invoice can no longer be
    // read, so the request keeps the amounts it was prepared with, lines included.
    keepAmounts,
};

// The save of the payment request edit dialog: the request and its lines in one transaction,
// so that a failure leaves neither a request without lines nor half-updated lines.
class PaymentRequestSave
{
public:
    // Writes `request`, then its lines as `lines` says. A new request (Id negative) is
    // inserted whole. A stored one is read again first and must still be prepared; then only
    // the columns the dialog changes are written (job nature, period, the invoice's amounts,
    // ModDate now): the copy's other values may be stale. On success `request` holds its Id
    // and ModDate and the Id is returned. On any failure nothing is stored, `request` is left
    // as it was and the error is thrown: RequestNoLongerPrepared (sent or deleted meanwhile),
    // SqlError (also when the invoice lines cannot be read), UnusableAmountError.
    static qint64 save(PaymentRequestModel &request, PaymentRequestLines lines);
};
