#pragma once

#include "app/data/accounting/worker/AccountingReads.h"

#include <QHash>
#include <QString>

class AccountingReadContext;

// The invoice figures of the last query asked for, kept by blocks of 256 document Ids on the
// accounting worker, so that a save of the accounting file that changes the lines of a few
// invoices costs the computation of their blocks alone.
//
// A block's figures are made of its documents' rows and their lines (digested by chunks of the
// document's Id, SqliteTableDigest) and of rows read whole by every block: the payments of the
// documents' life cycles (JOURNAL, JOURNALVALUES, and every document's Id and life cycle), the
// user files, customers and items joined, the file's schema. Each read takes their digests as its
// read transaction sees the file (AccountingTableDigests: those the look at a save took, when
// nothing was written since): a block is computed again when its own digests changed, every
// block when a whole one did, when the query is another one or when another file was linked. Each
// block adds its invoices' TotalTTC in the order of their Id, and the figures add the blocks in the
// order of their Ids: the same figures whatever was computed again.
//
// A file whose documents or lines are not all tied to an integer Id (a row with a NULL, real or
// text one) is computed whole at every read, as AccountingReads::invoiceFigures does.
// Worker thread only.
class InvoiceFiguresMemory
{
public:
    // Whether the figures of `query` are kept: those over every customer's invoices.
    static bool keeps(const QuarvoComptaInvoiceQuery &query);

    // The figures of `query` on the file of link `linkId`, which the context reads. Throws
    // SqlError; nothing is kept from a read that fails or is cancelled.
    QuarvoComptaInvoiceFigures figures(AccountingReadContext &context,
                                       const QuarvoComptaInvoiceQuery &query, quint64 linkId);
    // How many blocks the last read computed (-1: the file was computed whole), for tests.
    int computedAtLastRead() const { return _computed; }

private:
    struct Block
    {
        quint64 documents = 0;
        quint64 lines = 0;
        QuarvoComptaInvoiceFigures figures;
    };

    // The link, the query and the digests read whole the blocks were computed with.
    QString _whole;
    QHash<qint64, Block> _blocks;
    int _computed = 0;
};
