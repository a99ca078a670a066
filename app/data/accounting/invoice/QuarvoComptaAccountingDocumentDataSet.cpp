#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"

#include "app/data/accounting/QuarvoComptaCommand.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentSql.h"
#include "common/core/records/sqlColumnValue.h"
#include "common/core/sql/SqlText.h"
#include "common/core/sql/sqlite.h"

using Invoice = QuarvoComptaAccountingDocumentModel;
using Sql = QuarvoComptaAccountingDocumentSql;

QuarvoComptaAccountingDocumentDataSet::QuarvoComptaAccountingDocumentDataSet(
    const sqlDataSetOptions &options)
    : QuarvoComptaDataSet(QStringLiteral("bookdocument"), options)
{
}

Invoice QuarvoComptaAccountingDocumentDataSet::row() const
{
    if (currentIndex < 0 || currentIndex >= rows().size())
        return QuarvoComptaAccountingDocumentHelper::New();
    return rows()[currentIndex];
}

QString QuarvoComptaAccountingDocumentDataSet::getCommand(bool defaultFilters,
                                                          const QString &filter, bool orderBy,
                                                          bool tableOnly)
{
    const QString t = tableName();
    const QString column = u'[' + t + QStringLiteral("].[");
    QuarvoComptaCommand command{
        .table = t, .select = Sql::select(), .from = Sql::from(), .orderby = Sql::orderby()};
    const bool levels = sumsOnce && !tableOnly;
    if (defaultFilters) {
        command.addCondition(column + QStringLiteral("Id_Credit]=-1"));
        command.addCondition(column + QStringLiteral("Archived]=0"));
        command.addCondition(column + QStringLiteral("Delete]=0"));
        command.addCondition(column + QStringLiteral("DocumentType]=") +
                             QString::number(documentType));
        command.conditions += QStringLiteral(" AND [USERFILE].[Delete]=0");
        command.addCondition(column + QStringLiteral("UrssafApiPaymentRequest]=0"));
        // In levels the conditions on computed values apply to the outer query.
        if (!levels)
            command.addCondition(Sql::offeredConditions(false));
    }
    if (idCustomer != -1)
        command.addCondition(QStringLiteral("[CUSTOMER].[Id]=") + QString::number(idCustomer));
    // The excluded ids travel as one bound value (see commandArguments).
    if (!excludeInvoiceIdList.isEmpty())
        command.addCondition(SqlText::notInIdList(column + QStringLiteral("Id]")));
    if (defaultFilters)
        command.addCondition(column + QStringLiteral("Id_File]!=-1"));
    command.addCondition(filter);
    if (!levels)
        return command.build(orderBy, tableOnly);

    // The grouped inner query keeps the joins, conditions and grouping of the single query;
    // the conditions on computed values hold for every row of a group alike, so they apply
    // after the grouping with the same result.
    command.select = Sql::sumsSelect();
    return Sql::levelsSelect(command.build(false, false),
                             defaultFilters ? Sql::offeredConditions(true) : QString(), orderBy);
}

QVariantList QuarvoComptaAccountingDocumentDataSet::commandArguments() const
{
    if (excludeInvoiceIdList.isEmpty())
        return filterArguments;
    return QVariantList{SqlText::idList(excludeInvoiceIdList)} + filterArguments;
}

RowMap QuarvoComptaAccountingDocumentDataSet::toMap(const Invoice &model, bool, bool)
{
    return RowMap{
        {QStringLiteral("UrssafApiPaymentRequest"), model.UrssafApiPaymentRequest},
        {QStringLiteral("UrssafApiPaymentRequestDate"),
         sqlColumnValue::write(model.UrssafApiPaymentRequestDate)},
        {QStringLiteral("UrssafApiIdDemandePaiement"), model.UrssafApiIdDemandePaiement},
    };
}

RowList<Invoice> QuarvoComptaAccountingDocumentDataSet::filterEngine(const RowList<Invoice> &list)
{
    if (list.isEmpty() || search.isEmpty())
        return list;
    const QString needle = search.toLower();
    return list.where([&](const Invoice &row) {
        if (row.Reference.toLower().contains(needle) || row.CustomerDesc.toLower().contains(needle))
            return true;
        if (row.DocumentDate && sqlite::dateTimeToSqliteString(*row.DocumentDate).contains(needle))
            return true;
        for (double amount : {row.TotalHT, row.TotalTTC, row.TotalTVA, row.PaymentTotalHT,
                              row.PaymentTotalTTC, row.PaymentTotalTVA}) {
            if (SqlText::doubleText(amount).contains(needle))
                return true;
        }
        return false;
    });
}

double QuarvoComptaAccountingDocumentDataSet::sumTotalTTC() const
{
    double sum = 0;
    for (const Invoice &row : rows())
        sum += row.TotalTTC;
    return sum;
}

QuarvoComptaWriteResult QuarvoComptaAccountingDocumentDataSet::markAsSent(
    qint64 invoiceId, const QString &idDemandePaiement, const QDateTime &when)
{
    QuarvoComptaAccountingDocumentDataSet invoices;
    if (invoiceId < 0 || invoices.fill({.id = invoiceId}) == 0)
        return QuarvoComptaWriteResult::notFound;
    Invoice row = invoices.rows()[0];
    row.UrssafApiPaymentRequest = true;
    row.UrssafApiIdDemandePaiement = idDemandePaiement;
    row.UrssafApiPaymentRequestDate = when;
    return invoices.updateStoredRow(row) ? QuarvoComptaWriteResult::written
                                         : QuarvoComptaWriteResult::notFound;
}

QuarvoComptaWriteResult QuarvoComptaAccountingDocumentDataSet::recordAcceptedRequest(
    qint64 invoiceId, const QString &idDemandePaiement, const QDateTime &when)
{
    // The stored row alone, under no condition but its Id.
    QuarvoComptaAccountingDocumentDataSet invoices(
        {.defaultFilters = false, .orderBy = false, .tableOnly = true});
    if (invoiceId < 0 || invoices.fill({.id = invoiceId}) == 0)
        return QuarvoComptaWriteResult::notFound;
    Invoice row = invoices.rows()[0];
    row.UrssafApiPaymentRequest = true;
    row.UrssafApiIdDemandePaiement = idDemandePaiement;
    row.UrssafApiPaymentRequestDate = when;
    return invoices.updateStoredRow(row) ? QuarvoComptaWriteResult::written
                                         : QuarvoComptaWriteResult::notFound;
}
