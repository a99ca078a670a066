/*
 * Reduces one write on the accounting invoice to a yes or no: true only for
 * QuarvoComptaWriteResult::written, false for another result or a caught exception.
 */
#include "app/data/paymentrequest/AcceptedRequestMarking.h"

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/paymentrequest/PaymentRequestUtils.h"

#include <QDebug>

#include <exception>

bool AcceptedRequestMarking::markInvoice(const PaymentRequestModel &request, const char *caller)
{
    try {
        // A result other than written that comes without an exception gives false with no
        // diagnostic line.
        return QuarvoComptaAccountingDocumentDataSet::recordAcceptedRequest(
                   PaymentRequestUtils::invoiceOf(request), request.AtpIdDemandePaiement,
                   request.RequestSendDate.value_or(QDateTime::currentDateTime())) ==
               QuarvoComptaWriteResult::written;
    } catch (const std::exception &error) {
        qWarning().noquote()
            << QStringLiteral("**ERROR (%1.markInvoice) => ").arg(QString::fromLatin1(caller)) +
                   QString::fromUtf8(error.what());
        return false;
    }
}
