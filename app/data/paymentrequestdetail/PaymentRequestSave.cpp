#include "app/data/paymentrequestdetail/PaymentRequestSave.h"

#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequestdetail/PaymentRequestDetailUtils.h"
#include "common/core/sql/SqliteTransaction.h"
#include "common/core/sql/sqlite.h"

qint64 PaymentRequestSave::save(PaymentRequestModel &request, PaymentRequestLines lines)
{
    // Written from a copy: the caller's record changes only once everything is committed.
    PaymentRequestModel saved = request;
    SqliteTransaction transaction(sqlite::connection());
    PaymentRequestDataSet requests;
    requests.sqlUpdateRow(saved);
    if (lines == PaymentRequestLines::fromInvoice)
        PaymentRequestDetailUtils::rebuildFromInvoice(saved);
    else
        PaymentRequestDetailUtils::applyRequestFields(saved);
    transaction.commit();
    request = saved;
    return saved.Id;
}
