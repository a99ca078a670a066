#include "app/data/accounting/invoiceline/QuarvoComptaAccountingDocumentDetailDataSet.h"

#include "app/data/accounting/QuarvoComptaCommand.h"
#include "app/data/accounting/invoiceline/QuarvoComptaAccountingDocumentDetailSql.h"

using DetailSql = QuarvoComptaAccountingDocumentDetailSql;

QuarvoComptaAccountingDocumentDetailDataSet::QuarvoComptaAccountingDocumentDetailDataSet(
    qint64 idInvoice, const sqlDataSetOptions &options)
    : QuarvoComptaDataSet(QStringLiteral("bookdocumentdetail"), options)
    , idInvoice(idInvoice)
{
}

QuarvoComptaAccountingDocumentDetailDataSet::QuarvoComptaAccountingDocumentDetailDataSet(
    std::shared_ptr<SqliteConnection> connection, qint64 idInvoice,
    const sqlDataSetOptions &options)
    : QuarvoComptaDataSet(QStringLiteral("bookdocumentdetail"), options, std::move(connection))
    , idInvoice(idInvoice)
{
}

QString QuarvoComptaAccountingDocumentDetailDataSet::getCommand(bool defaultFilters,
                                                                const QString &filter, bool orderBy,
                                                                bool tableOnly)
{
    const QString t = tableName();
    QuarvoComptaCommand command{.table = t,
                                .select = DetailSql::select(),
                                .from = DetailSql::from(),
                                .orderby = DetailSql::orderby()};
    if (defaultFilters)
        command.addCondition(u'[' + t + QStringLiteral("].[Id_File]!=-1"));
    if (idInvoice != -1)
        command.addCondition(u'[' + t + QStringLiteral("].[Id_BookDocument]=") +
                             QString::number(idInvoice));
    command.addCondition(filter);
    return command.build(orderBy, tableOnly);
}

RowMap QuarvoComptaAccountingDocumentDetailDataSet::toMap(
    const QuarvoComptaAccountingDocumentDetailModel &, bool, bool)
{
    return {};
}
