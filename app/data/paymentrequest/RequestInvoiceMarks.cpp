#include "app/data/paymentrequest/RequestInvoiceMarks.h"

#include "app/data/accounting/writes/WritesAwaitingTheirFile.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequest/PaymentRequestUtils.h"
#include "app/data/roads/RoadsInFlight.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/sqlite.h"
#include "common/core/values/DataUtils.h"

#include <QDebug>

InvoiceMark RequestInvoiceMarks::of(const PaymentRequestModel &request)
{
    return {.invoice = PaymentRequestUtils::invoiceOf(request),
            .idDemandePaiement = request.AtpIdDemandePaiement,
            .sentAt = request.RequestSendDate.value_or(QDateTime::currentDateTime())};
}

QCoro::Task<AccountingWriteResult> RequestInvoiceMarks::write(qint64 id)
{
    // While the own data are restored or emptied, what is read or cleared now would join the
    // restore's transaction or touch rows that go: the debt stays owed until then.
    if (RoadsInFlight::wiping())
        co_return AccountingWriteResult{AccountingWriteOutcome::pending};
    InvoiceMark mark;
    qint64 idCustomer = -1;
    try {
        PaymentRequestDataSet requests({.defaultFilters = false});
        if (requests.fill({.id = id}) == 0 || !requests.rows()[0].AtpAccountingWriteOwed)
            co_return AccountingWriteResult{AccountingWriteOutcome::written};
        const PaymentRequestModel &request = requests.rows()[0];
        if (request.AtpIdDemandePaiement.isEmpty() || request.IdInvoice < 0) {
            PaymentRequestUtils::setAccountingWriteOwed(id, std::nullopt);
            co_return AccountingWriteResult{AccountingWriteOutcome::notFound};
        }
        mark = of(request);
        idCustomer = request.IdCustomer;
    } catch (const SqlError &error) {
        qWarning().noquote() << "**ERROR (RequestInvoiceMarks.write) =>" << error.what();
        co_return AccountingWriteResult{AccountingWriteOutcome::pending,
                                        OutsideFailure::kindOf(error)};
    }
    const AccountingWriteResult result = co_await AccountingWrites::invoiceSent(mark);
    // A restore or a deletion begun meanwhile: the debt is kept (the file, which may hold the
    // mark now, is written again later, which changes nothing).
    if (RoadsInFlight::wiping())
        co_return AccountingWriteResult{AccountingWriteOutcome::pending};
    // Its customer's record imported again or made again: the customer takes its Id and GUID.
    CustomerUtils::followAccountingRecord(idCustomer, result.customerMoved);
    switch (result.outcome) {
    case AccountingWriteOutcome::written:
        PaymentRequestUtils::setAccountingWriteOwed(id, std::nullopt);
        WritesAwaitingTheirFile::forget(WritesAwaitingTheirFile::Write::invoiceMark, id);
        break;
    case AccountingWriteOutcome::notFound:
        // Another company's file may be linked: the mark stays owed to the file holding the
        // invoice, tried again when another file is linked.
        qWarning().noquote()
            << QStringLiteral("**ERROR (RequestInvoiceMarks.write) => request %1: its invoice "
                              "%2 is not in the linked accounting file, kept for its own file")
                   .arg(id)
                   .arg(mark.invoice.id);
        WritesAwaitingTheirFile::note(WritesAwaitingTheirFile::Write::invoiceMark, id);
        break;
    case AccountingWriteOutcome::question:
        // Only the user says whether the row renamed wholly is the customer's: the debt waits
        // for the answer (WritesAwaitingTheirFile::retryAll) or for the file to change.
        WritesAwaitingTheirFile::noteQuestion(
            WritesAwaitingTheirFile::Write::invoiceMark, id,
            {.rowName = result.customerName, .rowRegistered = result.customerRegistered});
        break;
    case AccountingWriteOutcome::pending:
    case AccountingWriteOutcome::failed:
        break;
    }
    co_return result;
}

QList<qint64> RequestInvoiceMarks::owed()
{
    QList<qint64> ids;
    const QList<RowMap> rows = sqlite::connection().query(
        QStringLiteral("SELECT [Id] FROM [PAYMENT_REQUEST] WHERE [AtpAccountingWriteOwed] IS NOT "
                       "NULL ORDER BY [AtpAccountingWriteOwed], [Id]"));
    for (const RowMap &row : rows)
        ids.append(DataUtils::checkInt(row.valueAt(0), -1));
    return ids;
}
