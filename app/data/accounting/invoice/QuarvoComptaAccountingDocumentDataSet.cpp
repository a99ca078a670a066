/*
 * Turns the data set's fields into SQL conditions, wraps them in the statement that the chosen
 * form needs, and handles the in-memory search, the totals and the marking of sent invoices. The
 * conditions come from command(), which the list, the figures and the order statement share, so a
 * condition added there reaches them alike. The values for its placeholders come from
 * commandArguments(), and the two must keep the same order. Both writing methods read the row
 * first, change three fields of a copy and update by it; they differ in how they choose the row.
 */
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"

#include "app/data/accounting/QuarvoComptaCommand.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentSql.h"
#include "app/data/accounting/invoice/QuarvoComptaInvoiceSets.h"
#include "app/data/accounting/invoice/RequestInvoiceHolder.h"
#include "common/core/records/sqlColumnValue.h"
#include "common/core/sql/SqlText.h"
#include "common/core/sql/sqlite.h"

#include <optional>

using Invoice = QuarvoComptaAccountingDocumentModel;
using Sql = QuarvoComptaAccountingDocumentSql;
using Form = QuarvoComptaInvoiceForm;

namespace {

// Whether `filter` may name the lines or their items, which the set-based select then joins
// to the documents it chooses, as the single query does.
bool namesLines(const QString &filter)
{
    // A plain substring test that leans towards true: "ITEM" inside a longer name or a quoted
    // value counts as well.
    return filter.contains(QStringLiteral("BOOKDOCUMENTDETAIL"), Qt::CaseInsensitive) ||
           filter.contains(QStringLiteral("ITEM"), Qt::CaseInsensitive);
}

// The stored row of Id `id` alone, under no condition but its Id; none when no row has it.
std::optional<QuarvoComptaAccountingDocumentModel>
storedInvoice(QuarvoComptaAccountingDocumentDataSet &invoices, qint64 id)
{
    // The lookup is free of other conditions only because both callers build `invoices` with
    // defaultFilters off and set no filter, customer or exclusion on it. A negative Id is refused
    // without a query.
    if (id < 0 || invoices.fill({.id = id}) == 0)
        return std::nullopt;
    return invoices.rows()[0];
}

} // namespace

QuarvoComptaAccountingDocumentDataSet::QuarvoComptaAccountingDocumentDataSet(
    const sqlDataSetOptions &options)
    : QuarvoComptaDataSet(QStringLiteral("bookdocument"), options)
{
}

QuarvoComptaAccountingDocumentDataSet::QuarvoComptaAccountingDocumentDataSet(
    std::shared_ptr<SqliteConnection> connection, const sqlDataSetOptions &options)
    : QuarvoComptaDataSet(QStringLiteral("bookdocument"), options, std::move(connection))
{
}

Invoice QuarvoComptaAccountingDocumentDataSet::row() const
{
    if (currentIndex < 0 || currentIndex >= rows().size())
        return QuarvoComptaAccountingDocumentHelper::New();
    return rows()[currentIndex];
}

QuarvoComptaCommand QuarvoComptaAccountingDocumentDataSet::command(bool defaultFilters,
                                                                   const QString &filter,
                                                                   bool computedConditions) const
{
    // Columns are qualified by the table because the joined tables share names with it: Delete,
    // for one, is also a column of USERFILE.
    const QString t = tableName();
    const QString column = u'[' + t + QStringLiteral("].[");
    QuarvoComptaCommand command{
        .table = t, .select = Sql::select(), .from = Sql::from(), .orderby = Sql::orderby()};
    if (defaultFilters) {
        command.addCondition(column + QStringLiteral("Id_Credit]=-1"));
        command.addCondition(column + QStringLiteral("Archived]=0"));
        command.addCondition(column + QStringLiteral("Delete]=0"));
        command.addCondition(column + QStringLiteral("DocumentType]=") +
                             QString::number(documentType));
        // This text goes straight into the conditions and not through addCondition, so it brings
        // its own AND. It also drops documents without a user file, whose NULL does not equal 0.
        command.conditions += QStringLiteral(" AND [USERFILE].[Delete]=0");
        command.addCondition(column + QStringLiteral("UrssafApiPaymentRequest]=0"));
        // Only the single form asks for these here. The other forms compute the amounts in
        // separate steps and test them afterwards.
        if (computedConditions)
            command.addCondition(Sql::offeredConditions(false));
    }
    // Applies with or without the default conditions, as do the exclusions, the range and the
    // filter below.
    if (idCustomer != -1)
        command.addCondition(QStringLiteral("[CUSTOMER].[Id]=") + QString::number(idCustomer));
    // The excluded ids travel as one bound value (see commandArguments).
    if (!excludeInvoiceIdList.isEmpty())
        command.addCondition(SqlText::notInIdList(column + QStringLiteral("Id]")));
    if (defaultFilters)
        command.addCondition(column + QStringLiteral("Id_File]!=-1"));
    // Both bounds are included, so neighbouring parts must not share one: 101 to 200 and 201 to
    // 300 read document 200 once.
    if (idRange)
        command.addCondition(column + QStringLiteral("Id] BETWEEN ") +
                             QString::number(idRange->first) + QStringLiteral(" AND ") +
                             QString::number(idRange->second));
    // The caller's filter comes after the excluded ids, because its placeholders are bound after
    // theirs. Moving it up would bind the id list to the filter's first placeholder.
    command.addCondition(filter);
    return command;
}

QuarvoComptaInvoiceSets::Query
QuarvoComptaAccountingDocumentDataSet::setsQuery(bool defaultFilters, const QString &filter,
                                                 bool orderBy) const
{
    // Keeps the conditions of command() but swaps its columns and joins for lighter ones. The
    // computed conditions are left out here and requested through `offered` instead; the
    // candidates are built unordered, and the order is passed on for the final select.
    QuarvoComptaCommand documents = command(defaultFilters, filter, false);
    documents.select = QuarvoComptaInvoiceSets::documentColumns();
    documents.from = Sql::documentsFrom(namesLines(filter));
    return {
        .candidates = documents.build(false, false), .offered = defaultFilters, .orderBy = orderBy};
}

QString QuarvoComptaAccountingDocumentDataSet::getCommand(bool defaultFilters,
                                                          const QString &filter, bool orderBy,
                                                          bool tableOnly)
{
    // A table-only statement takes this road whatever the form is. Past the next test, only the
    // levels form remains.
    if (tableOnly || form == Form::single)
        return command(defaultFilters, filter, true).build(orderBy, tableOnly);
    if (form == Form::sets)
        return QuarvoComptaInvoiceSets::select(setsQuery(defaultFilters, filter, orderBy));

    // The grouped inner query keeps the joins, conditions and grouping of the single query;
    // the conditions on computed values hold for every row of a group alike, so they apply
    // after the grouping with the same result.
    QuarvoComptaCommand sums = command(defaultFilters, filter, false);
    // Only the select part changes, so the conditions still find each table they name in the
    // joins.
    sums.select = Sql::sumsSelect();
    return Sql::levelsSelect(sums.build(false, false),
                             defaultFilters ? Sql::offeredConditions(true) : QString(), orderBy);
}

QVariantList QuarvoComptaAccountingDocumentDataSet::commandArguments() const
{
    // Without exclusions command() adds no placeholder for them, so an empty list must not be sent
    // either: it would shift the filter's values by one. Excluding 7 and 9 with one filter
    // argument gives two values, the array and then that argument.
    if (excludeInvoiceIdList.isEmpty())
        return filterArguments;
    return QVariantList{SqlText::idList(excludeInvoiceIdList)} + filterArguments;
}

RowMap QuarvoComptaAccountingDocumentDataSet::toMap(const Invoice &model, bool, bool)
{
    // Both flags are ignored, so neither the Id nor a computed amount can enter the map, even when
    // a caller asks for them.
    return RowMap{
        {QStringLiteral("UrssafApiPaymentRequest"), model.UrssafApiPaymentRequest},
        {QStringLiteral("UrssafApiPaymentRequestDate"),
         sqlColumnValue::write(model.UrssafApiPaymentRequestDate)},
        {QStringLiteral("UrssafApiIdDemandePaiement"), model.UrssafApiIdDemandePaiement},
    };
}

RowList<Invoice> QuarvoComptaAccountingDocumentDataSet::filterEngine(const RowList<Invoice> &list)
{
    return searched(list, search);
}

RowList<Invoice> QuarvoComptaAccountingDocumentDataSet::searched(const RowList<Invoice> &list,
                                                                 const QString &text)
{
    if (list.isEmpty() || text.isEmpty())
        return list;
    // Lowered once here, then compared with the lowered texts of each row.
    const QString needle = text.toLower();
    return list.where([&](const Invoice &row) {
        if (row.Reference.toLower().contains(needle) || row.CustomerDesc.toLower().contains(needle))
            return true;
        // The match is on part of the text, so "2024-03" finds the whole of March 2024. A row
        // without a date is simply not matched by it.
        if (row.DocumentDate && sqlite::dateTimeToSqliteString(*row.DocumentDate).contains(needle))
            return true;
        // Also a partial match: "20.0" finds 120.0 as well as 20.0.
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

QString QuarvoComptaAccountingDocumentDataSet::figuresCommand() const
{
    // Uses the filter and default conditions the object holds now. The fields must not change
    // between taking this text and taking commandArguments(), or placeholders and values may no
    // longer agree.
    return QuarvoComptaInvoiceSets::figures(setsQuery(defaultFilters, filter, false));
}

QString QuarvoComptaAccountingDocumentDataSet::orderCommand() const
{
    // The computed conditions are left out, so this can list documents that the list itself drops,
    // such as one already paid. Ending the order with the Id settles ties between documents of the
    // same date and number.
    QuarvoComptaCommand documents = command(defaultFilters, filter, false);
    documents.select = QStringLiteral("SELECT [BOOKDOCUMENT].[Id]");
    documents.from = Sql::documentsFrom(namesLines(filter));
    return documents.build(false, false) +
           QStringLiteral("ORDER BY [BOOKDOCUMENT].[DocumentDate], [BOOKDOCUMENT].[DocumentNo], "
                          "[BOOKDOCUMENT].[Id]");
}

QuarvoComptaInvoiceFigures QuarvoComptaAccountingDocumentDataSet::figures()
{
    // The result starts at zero and stays so if no row comes back. Columns are read by position,
    // count first and total second, so they depend on the column order of the figures statement.
    QuarvoComptaInvoiceFigures result;
    quarvoComptaConnection(sqlitedatabase)
        .query(figuresCommand(), commandArguments(), [&](const RowMap &row) {
            result.count = row.valueAt(0).toLongLong();
            result.totalTTC = row.valueAt(1).toDouble();
        });
    return result;
}

QList<QuarvoComptaInvoiceFigureRow> QuarvoComptaAccountingDocumentDataSet::figureRows()
{
    QList<QuarvoComptaInvoiceFigureRow> rows;
    quarvoComptaConnection(sqlitedatabase)
        .query(QuarvoComptaInvoiceSets::figureRows(setsQuery(defaultFilters, filter, false)),
               commandArguments(), [&](const RowMap &row) {
                   QuarvoComptaInvoiceFigureRow figureRow{.id = row.valueAt(0).toLongLong()};
                   // A NULL total leaves the optional empty, which keeps an unreadable amount
                   // distinct from a real total of 0.
                   if (!row.valueAt(1).isNull())
                       figureRow.totalTTC = row.valueAt(1).toDouble();
                   rows.append(figureRow);
               });
    return rows;
}

QuarvoComptaWriteResult QuarvoComptaAccountingDocumentDataSet::markAsSent(
    std::shared_ptr<SqliteConnection> connection, qint64 invoiceId,
    const QString &idDemandePaiement, const QDateTime &when)
{
    // Built with the default options, unlike in the two methods below, so that an invoice no
    // longer offered yields no row and is not marked.
    QuarvoComptaAccountingDocumentDataSet invoices(std::move(connection));
    if (invoiceId < 0 || invoices.fill({.id = invoiceId}) == 0)
        return QuarvoComptaWriteResult::notFound;
    Invoice row = invoices.rows()[0];
    row.UrssafApiPaymentRequest = true;
    row.UrssafApiIdDemandePaiement = idDemandePaiement;
    row.UrssafApiPaymentRequestDate = when;
    // An update that reports failure is returned as notFound too, just like a row that was missing
    // from the start.
    return invoices.updateStoredRow(row) ? QuarvoComptaWriteResult::written
                                         : QuarvoComptaWriteResult::notFound;
}

RequestInvoiceCheck QuarvoComptaAccountingDocumentDataSet::findRequestInvoice(
    std::shared_ptr<SqliteConnection> connection, const RequestInvoice &invoice)
{
    // The row of that Id under no condition, with its computed total.
    QuarvoComptaAccountingDocumentDataSet invoices(connection,
                                                   {.defaultFilters = false, .orderBy = false});
    // The same read and check that recordAcceptedRequest makes before it writes, so the answer
    // here shows what that method would base its decision on.
    const std::optional<Invoice> row = storedInvoice(invoices, invoice.id);
    if (!row)
        return {RequestInvoiceRow::missing, {}};
    return RequestInvoiceHolder::check(connection, invoice, *row);
}

QuarvoComptaWriteResult QuarvoComptaAccountingDocumentDataSet::recordAcceptedRequest(
    std::shared_ptr<SqliteConnection> connection, const RequestInvoice &invoice,
    const QString &idDemandePaiement, const QDateTime &when, RequestInvoiceCheck *found)
{
    // The row of that Id under no condition, with its computed total.
    QuarvoComptaAccountingDocumentDataSet invoices(connection,
                                                   {.defaultFilters = false, .orderBy = false});
    std::optional<Invoice> row = storedInvoice(invoices, invoice.id);
    if (!row)
        return QuarvoComptaWriteResult::notFound;
    // URSSAF's reference goes onto the request's own invoice only, corrected since or not, and
    // only while it is its customer's.
    const RequestInvoiceCheck checked = RequestInvoiceHolder::check(connection, invoice, *row);
    // Handed over before the refusals below, so the caller can also explain an otherRow or
    // question result. When no row has the Id, `found` is left untouched.
    if (found)
        *found = checked;
    if (!checked.isTheInvoice())
        return QuarvoComptaWriteResult::otherRow;
    // Reached only for the request's own invoice. A customer that differs stops the write in both
    // cases; `question` merely decides which result is reported.
    if (checked.otherCustomer)
        return checked.otherCustomer->question ? QuarvoComptaWriteResult::question
                                               : QuarvoComptaWriteResult::otherRow;
    // Already marked with that reference (an earlier run was stopped before it could say so):
    // written once.
    if (row->UrssafApiPaymentRequest && row->UrssafApiIdDemandePaiement == idDemandePaiement)
        return QuarvoComptaWriteResult::written;
    // An invoice marked with a different reference also gets here, and the new reference and date
    // replace the old ones. With the same reference the method has already returned, so the first
    // date stays.
    row->UrssafApiPaymentRequest = true;
    row->UrssafApiIdDemandePaiement = idDemandePaiement;
    row->UrssafApiPaymentRequestDate = when;
    return invoices.updateStoredRow(*row) ? QuarvoComptaWriteResult::written
                                          : QuarvoComptaWriteResult::notFound;
}
