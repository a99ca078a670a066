#pragma once

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"

#include <QList>

#include <optional>

class AccountingReadContext;

// What an invoice read lists: the fields of QuarvoComptaAccountingDocumentDataSet that decide
// its rows (the in-memory search stays with the screen's own data set).
struct QuarvoComptaInvoiceQuery
{
    qint64 documentType = 3;
    // The accounting customer whose invoices are wanted; -1 for all.
    qint64 idCustomer = -1;
    // Invoices left out (already used by payment requests).
    QList<qint64> excludeInvoiceIdList;
    // One invoice (as fill({.id})); -1 for all.
    qint64 id = -1;
    bool defaultFilters = true;

    void applyTo(QuarvoComptaAccountingDocumentDataSet &invoices) const;
};

// What a customer read lists (QuarvoComptaCustomerDataSet with its default conditions).
struct QuarvoComptaCustomerQuery
{
    // Customers without home-service lines too; unset: the setting customer.showAll as it is
    // when the read is asked for.
    std::optional<bool> showAll;
    // One customer; -1 for all.
    qint64 idFilter = -1;
    // These customers only (those of them listed); empty for all.
    QList<qint64> ids;

    void applyTo(QuarvoComptaCustomerDataSet &customers) const;
};

// The reads of AccountingWorker, run on a context: on the worker thread, or directly
// in a test or a benchmark. Each throws SqlError when SQLite fails.
namespace AccountingReads {

// The invoice rows, in the data set's order. With several connections (context.parts()),
// the documents are cut into ranges of Id read in parallel, and the rows put back in the
// list's order (date, number, Id) by the order of the documents read at the same time.
RowList<QuarvoComptaAccountingDocumentModel> invoices(AccountingReadContext &context,
                                                      const QuarvoComptaInvoiceQuery &query);
// Their count and summed TotalTTC, over the same ranges in parallel.
QuarvoComptaInvoiceFigures invoiceFigures(AccountingReadContext &context,
                                          const QuarvoComptaInvoiceQuery &query);
// The customer rows; `query.showAll` must be set.
RowList<QuarvoComptaCustomerModel> customers(AccountingReadContext &context,
                                             const QuarvoComptaCustomerQuery &query);
// Their counts; `query.showAll` must be set.
QuarvoComptaCustomerFigures customerFigures(AccountingReadContext &context,
                                            const QuarvoComptaCustomerQuery &query);

} // namespace AccountingReads
