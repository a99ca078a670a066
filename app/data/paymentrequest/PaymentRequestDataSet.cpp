/*
 * Reads payment requests with a command assembled from the PaymentRequestSql pieces, narrows them
 * and gives their backup form. The customer filter is part of the SQL, while toUpdate and
 * requestStatus work in filterEngine on rows already read. toJsonRow and backupRowShape describe
 * the same backup row in two ways, so a change to one has to be made in the other.
 */
#include "app/data/paymentrequest/PaymentRequestDataSet.h"

#include "app/data/paymentrequest/PaymentRequestSql.h"
#include "common/core/records/sqlCommand.h"

PaymentRequestDataSet::PaymentRequestDataSet(const sqlDataSetOptions &options)
    : sqlDataSet(QStringLiteral("payment_request"), options)
{
    useFilterEngine = true;
}

QString PaymentRequestDataSet::getCommand(bool defaultFilters, const QString &filter, bool orderBy,
                                          bool tableOnly)
{
    const QString &t = PaymentRequestSql::t;
    sqlCommand command{
        .table = t,
        .select = PaymentRequestSql::select(),
        .from = PaymentRequestSql::from(),
        .defaultConditions = {u'[' + t + QStringLiteral("].[Deleted]=0")},
        .groupBy = PaymentRequestSql::groupBy(),
        .orderByClause = PaymentRequestSql::orderby(),
    };
    // With idCustomer 7 the added condition reads [PAYMENT_REQUEST].[IdCustomer]=7.
    if (idCustomer != -1)
        command.conditions.append(u'[' + t + QStringLiteral("].[IdCustomer]=") +
                                  QString::number(idCustomer));
    return command.build(defaultFilters, filter, orderBy, tableOnly);
}

RowList<PaymentRequestModel>
PaymentRequestDataSet::filterEngine(const RowList<PaymentRequestModel> &rows)
{
    if (!rows.isEmpty() && toUpdate)
        return rows.where(requestIsToUpdate);
    if (rows.isEmpty() || requestStatus == RequestStatus::all)
        return rows;
    // A local copy lets the lambda capture the value instead of the data set.
    const RequestStatus status = requestStatus;
    return rows.where(
        [status](const PaymentRequestModel &row) { return requestStatusContains(status, row); });
}

std::vector<sqlJsonLink> PaymentRequestDataSet::jsonLinks() const
{
    return {{QStringLiteral("IdFile"), &idFileGuids},
            {QStringLiteral("IdCustomer"), &idCustomerGuids}};
}

RowMap PaymentRequestDataSet::toJsonRow(const PaymentRequestModel &row,
                                        const std::vector<sqlJsonLink> &links)
{
    RowMap map = PaymentRequestHelper::toMap(row);
    idsToGuids(map, links);
    // This list is keyed by the request's Id, not by IdInvoice, so it cannot be one of the
    // jsonLinks and is looked up here after them. Without a GUID, the value toMap wrote stays.
    if (const QString *invoice = idInvoiceGuids.guidOf(row.Id); invoice && !invoice->isEmpty())
        map.insert(QStringLiteral("IdInvoice"), *invoice);
    map.insert(QStringLiteral("AtpInvoiceKey"), row.AtpInvoiceKey);
    return map;
}

BackupRowShape PaymentRequestDataSet::backupRowShape() const
{
    BackupRowShape shape = BackupRowShape::ofModel<PaymentRequestModel>(jsonLinks(), true);
    // The invoice's GUID is the request's own knowledge of it (by the request's Id).
    *shape.column(QStringLiteral("IdInvoice")) = {.name = QStringLiteral("IdInvoice"),
                                                  .keys = &idInvoiceGuids,
                                                  .keySource = QStringLiteral("Id")};
    // Added last, as toJsonRow does, to keep the column order of both forms equal.
    shape.columns.push_back({.name = QStringLiteral("AtpInvoiceKey")});
    return shape;
}

// A strict order: a request never comes before itself. Two requests sent at the same moment with
// Ids 9 and 4, and an unsent one with Id 1, are listed as 4, 9, 1.
bool PaymentRequestDataSet::listedBefore(const PaymentRequestModel &row,
                                         const PaymentRequestModel &other)
{
    const std::optional<QDateTime> &sent = row.RequestSendDate;
    const std::optional<QDateTime> &otherSent = other.RequestSendDate;
    // SQL's descending order puts the requests without a date (NULL) last.
    if (sent.has_value() != otherSent.has_value())
        return sent.has_value();
    // Here both dates are set or both are unset; two unset ones go straight to the Id.
    if (sent && *sent != *otherSent)
        return *sent > *otherSent;
    return row.Id < other.Id;
}

// Gives a copy, so changing the result leaves the data set's row as it was.
PaymentRequestModel PaymentRequestDataSet::row()
{
    if (const PaymentRequestModel *current = datarow())
        return *current;
    return PaymentRequestHelper::New();
}

// Duplicates and the -1 of unlinked requests are kept, so entry i belongs to row i.
QList<qint64> PaymentRequestDataSet::getInvoiceIdList() const
{
    QList<qint64> ids;
    ids.reserve(rows().size());
    for (const PaymentRequestModel &row : rows())
        ids.append(row.IdInvoice);
    return ids;
}

// Positions do not match the rows once an empty identifier was skipped; rowFromIdDemandePaiement
// leads back from an identifier to its row.
QStringList PaymentRequestDataSet::getIdDemandePaiementList() const
{
    QStringList ids;
    for (const PaymentRequestModel &row : rows()) {
        if (!row.AtpIdDemandePaiement.isEmpty())
            ids.append(row.AtpIdDemandePaiement);
    }
    return ids;
}

// An empty identifier matches the first request that has none yet, so pass a non-empty one to find
// a request known to URSSAF.
PaymentRequestModel *
PaymentRequestDataSet::rowFromIdDemandePaiement(const QString &idDemandePaiement)
{
    for (PaymentRequestModel &row : rows()) {
        if (row.AtpIdDemandePaiement == idDemandePaiement)
            return &row;
    }
    return nullptr;
}
