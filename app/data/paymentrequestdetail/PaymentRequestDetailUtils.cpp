#include "app/data/paymentrequestdetail/PaymentRequestDetailUtils.h"

#include "app/data/accounting/invoiceline/QuarvoComptaAccountingDocumentDetailDataSet.h"
#include "app/data/paymentrequest/PaymentRequestModel.h"
#include "app/data/paymentrequest/UnusableAmountError.h"
#include "app/data/paymentrequestdetail/PaymentRequestDetailDataSet.h"
#include "app/data/paymentrequestdetail/PaymentRequestDetailSql.h"
#include "common/core/records/sqlRelink.h"
#include "common/core/sql/SqlText.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteSavepoint.h"
#include "common/core/sql/SqliteTransaction.h"
#include "common/core/sql/sqlite.h"
#include "common/core/values/DataUtils.h"
#include "common/core/values/Numeric.h"

#include <QHash>

#include <optional>

namespace {

// One unit of writes on the main database: a transaction of its own, or a savepoint of the
// caller's transaction (committed or rolled back with it).
class LinesWrite
{
public:
    explicit LinesWrite(const QString &name)
    {
        SqliteConnection &db = sqlite::connection();
        if (db.inTransaction())
            _savepoint.emplace(db, name);
        else
            _transaction.emplace(db);
    }
    void commit()
    {
        if (_savepoint)
            _savepoint->release();
        else
            _transaction->commit();
    }

private:
    std::optional<SqliteTransaction> _transaction;
    std::optional<SqliteSavepoint> _savepoint;
};

using InvoiceLine = QuarvoComptaAccountingDocumentDetailModel;

// Throws UnusableAmountError for the first amount of `line` that a request cannot carry.
void checkLineAmounts(const InvoiceLine &line)
{
    const struct
    {
        const char *name;
        double value;
    } amounts[] = {{"Quantity", line.Quantity},
                   {"UnitTTC", line.UnitTTC},
                   {"TotalTTC", line.TotalTTC},
                   {"TotalHT", line.TotalHT},
                   {"TotalTVA", line.TotalTVA}};
    for (const auto &amount : amounts) {
        if (!Numeric::isUsableAmount(amount.value))
            throw UnusableAmountError(QString::fromLatin1(amount.name), line.Id);
    }
    // Stored as a text that stands for no number: the line's amounts are not known.
    if (!line.UnreadableAmount.isEmpty())
        throw UnusableAmountError(QStringLiteral("UnreadableAmount"), line.Id);
}

} // namespace

int PaymentRequestDetailUtils::sqlDelete(const QString &condition, const QVariantList &arguments)
{
    return sqlite::deleteAsync(PaymentRequestDetailSql::t, condition, arguments);
}

sqlRelink PaymentRequestDetailUtils::idFileRelink()
{
    return {QStringLiteral("PAYMENT_REQUEST_DETAIL"), QStringLiteral("IdInvoiceDetail"),
            QStringLiteral("IdFile"), true};
}

sqlRelink::Value
PaymentRequestDetailUtils::idFileFromCompta(const QHash<qint64, qint64> &idFileByInvoiceLine)
{
    return [idFileByInvoiceLine](const QVariant &idInvoiceDetail, const QVariant &) -> QVariant {
        return idFileByInvoiceLine.value(DataUtils::checkInt(idInvoiceDetail, -1), -1);
    };
}

int PaymentRequestDetailUtils::setIdFileFromCompta(const QHash<qint64, qint64> &idFileByInvoiceLine)
{
    return idFileRelink().run(idFileFromCompta(idFileByInvoiceLine));
}

int PaymentRequestDetailUtils::rebuildFromInvoice(const PaymentRequestModel &request,
                                                  const RowList<InvoiceLine> &invoiceLines)
{
    if (request.Id < 0 || request.IdInvoice == -1)
        return 0;
    // Checked before anything changes: an unusable amount refuses the whole rebuild.
    for (const InvoiceLine &invoiceLine : invoiceLines)
        checkLineAmounts(invoiceLine);
    PaymentRequestDetailDataSet lines(request.Id);
    lines.fill();

    QList<qint64> invoiceLineIds;
    invoiceLineIds.reserve(invoiceLines.size());
    for (const InvoiceLine &invoiceLine : invoiceLines) {
        PaymentRequestDetailModel &line = lines.rowOfIdInvoiceDetail(invoiceLine.Id);
        line.IdRequest = request.Id;
        line.IdInvoiceDetail = invoiceLine.Id;
        line.CodeServiceType = request.CodeServiceType;
        line.CodeActivity = request.CodeActivity;
        line.BeginDate = request.BeginDate;
        line.EndDate = request.EndDate;
        line.Quantity = invoiceLine.Quantity;
        line.UnitTTC = invoiceLine.UnitTTC;
        line.TotalTTC = invoiceLine.TotalTTC;
        line.TotalHT = invoiceLine.TotalHT;
        line.TotalTVA = invoiceLine.TotalTVA;
        line.Unit = QStringLiteral("HEURE");
        invoiceLineIds.append(invoiceLine.Id);
    }

    LinesWrite write(QStringLiteral("rebuild_lines"));
    lines.post();
    // The stale lines: those of no current invoice line, the ids bound as one value.
    sqlDelete(QStringLiteral("[IdRequest]=? AND ") +
                  SqlText::notInIdList(QStringLiteral("[IdInvoiceDetail]")),
              {request.Id, SqlText::idList(invoiceLineIds)});
    write.commit();
    return int(invoiceLines.size());
}

int PaymentRequestDetailUtils::applyRequestFields(const PaymentRequestModel &request)
{
    if (request.Id < 0)
        return 0;
    PaymentRequestDetailDataSet lines(request.Id);
    lines.fill();
    for (PaymentRequestDetailModel &line : lines.rows()) {
        line.CodeServiceType = request.CodeServiceType;
        line.CodeActivity = request.CodeActivity;
        line.BeginDate = request.BeginDate;
        line.EndDate = request.EndDate;
        line.ModDate = QDateTime::currentDateTime();
        line.state = sqlDataSetStates::update;
    }
    LinesWrite write(QStringLiteral("apply_request_fields"));
    lines.post();
    write.commit();
    return lines.length();
}
