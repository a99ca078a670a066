#pragma once

#include "app/data/accounting/QuarvoComptaDataSet.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentModel.h"

#include <QDateTime>
#include <QList>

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
    // Compute each per-invoice sum once, in an inner query (the default); false writes every
    // expression out in full in one query. Both give the same rows and values; the single
    // query re-runs the line and payment sub-queries for every column that uses them.
    bool sumsOnce = true;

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

    // The sum of TotalTTC over the current rows, unrounded; 0 without rows.
    double sumTotalTTC() const;

    // After URSSAF accepted the payment request made from invoice `invoiceId`: reads it
    // through the default conditions (so only while it is still offered) and writes
    // UrssafApiPaymentRequest true, `idDemandePaiement` and `when` into its row (one UPDATE by
    // Id; every other column, Mod_Date included, left as stored). notFound, with nothing
    // written, when the invoice is no longer offered (paid, archived, deleted, already
    // marked, ...): the caller tells the user that it was not marked. Throws SqlError when
    // SQLite fails or no accounting file is open.
    static QuarvoComptaWriteResult markAsSent(qint64 invoiceId, const QString &idDemandePaiement,
                                              const QDateTime &when = QDateTime::currentDateTime());
    // The write-back of the send road: URSSAF has accepted the payment request made from
    // invoice `invoiceId`, so its three URSSAF columns are written whatever became of the
    // invoice since it was offered (paid, archived, ... meanwhile: URSSAF holds the request all
    // the same), one UPDATE by Id, every other column (Mod_Date included) left as stored.
    // notFound, with nothing written, only when no row has that Id. Throws SqlError when
    // SQLite fails or no accounting file is open.
    static QuarvoComptaWriteResult
    recordAcceptedRequest(qint64 invoiceId, const QString &idDemandePaiement,
                          const QDateTime &when = QDateTime::currentDateTime());
};
