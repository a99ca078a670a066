#include "app/data/paymentrequestdetail/PaymentRequestSave.h"

#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequestdetail/PaymentRequestDetailUtils.h"
#include "common/core/sql/SqliteTransaction.h"
#include "common/core/sql/sqlite.h"

namespace {

// The request, then its lines by `writeLines`, in one transaction; the caller's record changes
// only once everything is committed.
qint64 saveWith(PaymentRequestModel &request,
                const std::function<void(const PaymentRequestModel &)> &writeLines)
{
    PaymentRequestModel saved = request;
    SqliteTransaction transaction(sqlite::connection());
    PaymentRequestDataSet requests;
    requests.sqlUpdateRow(saved);
    writeLines(saved);
    transaction.commit();
    request = saved;
    return saved.Id;
}

} // namespace

qint64 PaymentRequestSave::save(PaymentRequestModel &request, PaymentRequestLines lines)
{
    return saveWith(request, [lines](const PaymentRequestModel &saved) {
        if (lines == PaymentRequestLines::fromInvoice)
            PaymentRequestDetailUtils::rebuildFromInvoice(saved);
        else
            PaymentRequestDetailUtils::applyRequestFields(saved);
    });
}

qint64 PaymentRequestSave::save(PaymentRequestModel &request,
                                const RowList<QuarvoComptaAccountingDocumentDetailModel> &invoiceLines)
{
    return saveWith(request, [&invoiceLines](const PaymentRequestModel &saved) {
        PaymentRequestDetailUtils::rebuildFromInvoice(saved, invoiceLines);
    });
}
