#include "app/data/paymentrequestdetail/PaymentRequestSave.h"

#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequest/PaymentRequestSql.h"
#include "app/data/paymentrequest/PaymentRequestUtils.h"
#include "app/data/paymentrequestdetail/PaymentRequestDetailUtils.h"
#include "common/core/sql/SqliteTransaction.h"
#include "common/core/sql/sqlite.h"

namespace {

// What the edit dialog changes in a stored request: the job nature and the period the user
// chose, the invoice's amounts read again, and the modification date. The other columns keep
// what is stored, whatever the dialog's copy holds.
const QStringList editedColumns{
    QStringLiteral("ModDate"),          QStringLiteral("BeginDate"),
    QStringLiteral("EndDate"),          QStringLiteral("AdvanceDate"),
    QStringLiteral("AdvanceAmount"),    QStringLiteral("InvoiceAmountHT"),
    QStringLiteral("InvoiceAmountTTC"), QStringLiteral("CodeServiceType")};

void updateEditedColumns(PaymentRequestModel &request)
{
    request.ModDate = QDateTime::currentDateTime();
    RowMap edited;
    for (const RowMap::Column column : PaymentRequestHelper::toMap(request)) {
        if (editedColumns.contains(column.name))
            edited.insert(column.name, column.value);
    }
    sqlite::update(PaymentRequestSql::t, edited, {request.Id});
}

// The request, then its lines by `writeLines`, in one transaction; the caller's record changes
// only once everything is committed.
qint64 saveWith(PaymentRequestModel &request,
                const std::function<void(const PaymentRequestModel &)> &writeLines)
{
    PaymentRequestModel saved = request;
    SqliteTransaction transaction(sqlite::connection());
    if (saved.Id < 0) {
        PaymentRequestDataSet requests;
        requests.sqlUpdateRow(saved);
        // The invoice it is made from, told from another company's of the same Id.
        PaymentRequestUtils::keepInvoiceKey(saved.Id, saved.AtpInvoiceKey);
    } else {
        // Read again under the transaction: a send or a deletion may have come since the
        // dialog's copy was read.
        const PreparedRequestState state = PaymentRequestUtils::preparedState(saved.Id);
        if (state == PreparedRequestState::sent || state == PreparedRequestState::gone)
            throw RequestNoLongerPrepared(state);
        updateEditedColumns(saved);
    }
    writeLines(saved);
    transaction.commit();
    request = saved;
    return saved.Id;
}

} // namespace

qint64
PaymentRequestSave::save(PaymentRequestModel &request,
                         const RowList<QuarvoComptaAccountingDocumentDetailModel> &invoiceLines)
{
    return saveWith(request, [&invoiceLines](const PaymentRequestModel &saved) {
        PaymentRequestDetailUtils::rebuildFromInvoice(saved, invoiceLines);
    });
}

qint64 PaymentRequestSave::saveKeepingAmounts(PaymentRequestModel &request)
{
    return saveWith(request, [](const PaymentRequestModel &saved) {
        PaymentRequestDetailUtils::applyRequestFields(saved);
    });
}
