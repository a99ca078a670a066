#pragma once

#include "app/data/accounting/QuarvoComptaDataSet.h"
#include "app/data/accounting/invoiceline/QuarvoComptaAccountingDocumentDetailModel.h"

// The lines of the accounting sales documents with their amounts computed by SQLite, in Pos,
// then Id order. Default condition: lines of a live user file (Id_File not -1). Read only:
// it has no column to write.
class QuarvoComptaAccountingDocumentDetailDataSet
    : public QuarvoComptaDataSet<QuarvoComptaAccountingDocumentDetailModel>
{
public:
    // `idInvoice`: the document whose lines are read; -1 for the lines of every document.
    // Without a connection: rows read elsewhere, statements (QuarvoComptaDataSet).
    explicit QuarvoComptaAccountingDocumentDetailDataSet(qint64 idInvoice = -1,
                                                         const sqlDataSetOptions &options = {});
    // The same reading on `connection` (one of the accounting worker's).
    QuarvoComptaAccountingDocumentDetailDataSet(std::shared_ptr<SqliteConnection> connection,
                                                qint64 idInvoice,
                                                const sqlDataSetOptions &options = {});

    qint64 idInvoice;

    QString getCommand(bool defaultFilters, const QString &filter, bool orderBy,
                       bool tableOnly) override;
    // Nothing is written into the lines: an empty map.
    RowMap toMap(const QuarvoComptaAccountingDocumentDetailModel &model, bool addId = false,
                 bool calcColumns = false) override;
};
