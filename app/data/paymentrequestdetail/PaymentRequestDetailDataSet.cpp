#include "app/data/paymentrequestdetail/PaymentRequestDetailDataSet.h"

#include "app/data/paymentrequestdetail/PaymentRequestDetailSql.h"
#include "common/core/records/sqlCommand.h"

PaymentRequestDetailDataSet::PaymentRequestDetailDataSet(qint64 idRequest,
                                                         const sqlDataSetOptions &options)
    : sqlDataSet(QStringLiteral("payment_request_detail"), options)
    , idRequest(idRequest)
{
    useFilterEngine = true;
}

QString PaymentRequestDetailDataSet::getCommand(bool defaultFilters, const QString &filter,
                                                bool orderBy, bool tableOnly)
{
    const QString &t = PaymentRequestDetailSql::t;
    sqlCommand command{
        .table = t,
        .select = PaymentRequestDetailSql::select(),
        .from = PaymentRequestDetailSql::from(),
        .defaultConditions = {u'[' + t + QStringLiteral("].[Deleted]=0")},
        .groupBy = PaymentRequestDetailSql::groupBy(),
        .orderByClause = PaymentRequestDetailSql::orderby(),
    };
    if (idRequest != -1)
        command.conditions.append(u'[' + t + QStringLiteral("].[IdRequest]=") +
                                  QString::number(idRequest));
    return command.build(defaultFilters, filter, orderBy, tableOnly);
}

std::vector<sqlJsonLink> PaymentRequestDetailDataSet::jsonLinks() const
{
    return {{QStringLiteral("IdFile"), &idFileGuids},
            {QStringLiteral("IdRequest"), &idRequestGuids},
            {QStringLiteral("IdInvoiceDetail"), &idInvoiceDetailGuids}};
}

RowMap PaymentRequestDetailDataSet::toJsonRow(const PaymentRequestDetailModel &row,
                                              const std::vector<sqlJsonLink> &links)
{
    RowMap map = PaymentRequestDetailHelper::toMap(row);
    idsToGuids(map, links);
    return map;
}

BackupRowShape PaymentRequestDetailDataSet::backupRowShape() const
{
    return BackupRowShape::ofModel<PaymentRequestDetailModel>(jsonLinks(), true);
}

PaymentRequestDetailModel PaymentRequestDetailDataSet::row()
{
    if (const PaymentRequestDetailModel *current = datarow())
        return *current;
    return PaymentRequestDetailHelper::New();
}

PaymentRequestDetailModel &PaymentRequestDetailDataSet::rowOfIdInvoiceDetail(qint64 idInvoiceDetail)
{
    for (PaymentRequestDetailModel &line : rows()) {
        if (line.IdInvoiceDetail == idInvoiceDetail) {
            line.state = sqlDataSetStates::update;
            return line;
        }
    }
    PaymentRequestDetailModel &added = *rowOfIndex(addRow(PaymentRequestDetailHelper::New()));
    added.state = sqlDataSetStates::insert;
    return added;
}
