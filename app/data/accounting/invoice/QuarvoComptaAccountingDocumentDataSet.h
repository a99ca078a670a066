#pragma once

#include "app/data/accounting/QuarvoComptaCommand.h"
#include "app/data/accounting/QuarvoComptaDataSet.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentModel.h"
#include "app/data/accounting/invoice/QuarvoComptaInvoiceSets.h"
#include "app/data/accounting/invoice/RequestInvoice.h"

#include <QDateTime>
#include <QList>

#include <optional>

// How the invoice select computes its values. Every form gives the same rows and values.
enum class QuarvoComptaInvoiceForm {
    // Every expression written out in full: the line and payment sub-queries run again for
    // every column that uses them.
    single,
    // Each per-invoice sum once, by correlated sub-queries in an inner query, then levels.
    levels,
    // Set-based (QuarvoComptaInvoiceSets): one grouped pass per table, with or without indexes.
    sets,
};

// What the dashboard shows of the invoices a data set lists: how many, and their summed
// TotalTTC (0 without rows).
struct QuarvoComptaInvoiceFigures
{
    qint64 count = 0;
    double totalTTC = 0;
};

// One invoice as the figures count it: its Id, and its TotalTTC when its amounts can be read.
struct QuarvoComptaInvoiceFigureRow
{
    qint64 id = 0;
    std::optional<double> totalTTC;
};

// The accounting invoices with their computed amounts. With the default conditions it lists
// the invoices that may become URSSAF payment requests: live user file, not archived, not
// deleted, not credited, of `documentType`, made only of home-service lines, more than 0.05
// still to be paid, not yet sent, and with totals and payments that a payment request can
// carry (Numeric::isUsableAmount). Ordered by DocumentDate, then DocumentNo. In memory:
// `search`. The only columns ever written are the three URSSAF payment request ones.
class QuarvoComptaAccountingDocumentDataSet
    : public QuarvoComptaDataSet<QuarvoComptaAccountingDocumentModel>
{
public:
    // Without a connection: rows read elsewhere, statements (QuarvoComptaDataSet).
    explicit QuarvoComptaAccountingDocumentDataSet(const sqlDataSetOptions &options = {});

    // In-memory search in Reference, CustomerDesc, the DocumentDate text (2024-03-05
    // 00:00:00.000) and the shortest texts of the six amounts (120.0); any case.
    QString search;
    // The document kind required by the default conditions (3: invoice).
    qint64 documentType = 3;
    // The accounting customer whose invoices are wanted; -1 for all.
    qint64 idCustomer = -1;
    // Invoices left out (already used by payment requests), any number of them: the list
    // travels as one bound value (a JSON array), the first of commandArguments().
    QList<qint64> excludeInvoiceIdList;
    QuarvoComptaInvoiceForm form = QuarvoComptaInvoiceForm::sets;
    // When set, only documents whose Id lies in this range, bounds included (one part of a
    // read cut into ranges; the set-based form tests it early in every pass).
    std::optional<std::pair<qint64, qint64>> idRange;

    // The data set reading on `connection` (one of the accounting worker's).
    QuarvoComptaAccountingDocumentDataSet(std::shared_ptr<SqliteConnection> connection,
                                          const sqlDataSetOptions &options = {});

    // The current row, or QuarvoComptaAccountingDocumentHelper::New() when there is none.
    QuarvoComptaAccountingDocumentModel row() const;

    QString getCommand(bool defaultFilters, const QString &filter, bool orderBy,
                       bool tableOnly) override;
    // The excluded ids as one JSON array (when there are any), then filterArguments.
    QVariantList commandArguments() const override;
    // Only the three URSSAF columns: UrssafApiPaymentRequest, UrssafApiPaymentRequestDate and
    // UrssafApiIdDemandePaiement.
    RowMap toMap(const QuarvoComptaAccountingDocumentModel &model, bool addId = false,
                 bool calcColumns = false) override;
    RowList<QuarvoComptaAccountingDocumentModel>
    filterEngine(const RowList<QuarvoComptaAccountingDocumentModel> &rows) override;
    // The rows of `rows` that the search `text` keeps, as filterEngine keeps them; any thread
    // (it reads nothing but its arguments).
    static RowList<QuarvoComptaAccountingDocumentModel>
    searched(const RowList<QuarvoComptaAccountingDocumentModel> &rows, const QString &text);

    // The sum of TotalTTC over the current rows, unrounded; 0 without rows.
    double sumTotalTTC() const;

    // The number of rows fill() would give and their summed TotalTTC (the in-memory search
    // aside), computed set-based without reading the rows; the sum may differ from
    // sumTotalTTC() in the last bits (the rows are added in another order). Throws SqlError.
    QuarvoComptaInvoiceFigures figures();
    // Its statement, whose placeholders take commandArguments().
    QString figuresCommand() const;
    // The rows figures() counts and adds up, in no set order: each invoice's Id and its
    // TotalTTC (none when its amounts cannot be read). Throws SqlError.
    QList<QuarvoComptaInvoiceFigureRow> figureRows();
    // The Ids of the documents the list chooses from (by its conditions on stored columns and
    // joined rows), in the list's order (DocumentDate, DocumentNo, Id): the order of any of its
    // rows among the others. Its placeholders take commandArguments().
    QString orderCommand() const;

    // After URSSAF accepted the payment request made from invoice `invoiceId`, on `connection`
    // (the accounting worker's write connection, on its worker): reads it
    // through the default conditions (so only while it is still offered) and writes
    // UrssafApiPaymentRequest true, `idDemandePaiement` and `when` into its row (one UPDATE by
    // Id; every other column, Mod_Date included, left as stored). notFound, with nothing
    // written, when the invoice is no longer offered (paid, archived, deleted, already
    // marked, ...): the caller tells the user that it was not marked. Throws SqlError when
    // SQLite fails or there is no connection.
    static QuarvoComptaWriteResult markAsSent(std::shared_ptr<SqliteConnection> connection,
                                              qint64 invoiceId, const QString &idDemandePaiement,
                                              const QDateTime &when = QDateTime::currentDateTime());
    // The write-back of the send road, on `connection` (the accounting worker's write
    // connection, on its worker): URSSAF has accepted the payment request made from
    // `invoice`, so its three URSSAF columns are written whatever became of the invoice since
    // it was offered (paid, archived, ... meanwhile: URSSAF holds the request all the same),
    // one UPDATE by Id, every other column (Mod_Date included) left as stored. Nothing is
    // written when no row has that Id (notFound), when the row of that Id is not the
    // request's invoice or names another customer than the request's (otherRow: another
    // accounting file is linked, or a copy of it: RequestInvoiceHolder::check; the customer's
    // record made again holding its URSSAF client identifier is its customer), or when it holds
    // that reference already (written: each mark is written once). The request's invoice
    // corrected in its own file since is that invoice: it is written, and `found` (when given)
    // tells what changed. Throws SqlError when SQLite fails.
    static QuarvoComptaWriteResult
    recordAcceptedRequest(std::shared_ptr<SqliteConnection> connection,
                          const RequestInvoice &invoice, const QString &idDemandePaiement,
                          const QDateTime &when, RequestInvoiceCheck *found = nullptr);
    // The row of Id `invoice.id` read by its Id alone (with its computed total) on
    // `connection` (one of the accounting worker's, on its worker), and what it is to the
    // invoice a payment request was prepared from, with its customer when that is not the
    // request's (RequestInvoiceHolder::check). Nothing is written. Throws SqlError.
    static RequestInvoiceCheck findRequestInvoice(std::shared_ptr<SqliteConnection> connection,
                                                  const RequestInvoice &invoice);

private:
    // The conditions on stored columns and joined rows, with those on computed values when
    // `computedConditions`, over the single query's select and joins.
    QuarvoComptaCommand command(bool defaultFilters, const QString &filter,
                                bool computedConditions) const;
    QuarvoComptaInvoiceSets::Query setsQuery(bool defaultFilters, const QString &filter,
                                             bool orderBy) const;
};
