#pragma once

// The invoice select computed set-based: the same rows and values as the single query of
// QuarvoComptaAccountingDocumentSql::select and its levels, in one statement whose cost grows
// with the size of the tables, with or without indexes on their link columns.
//
// Common table expressions of the statement (each computed once, never stored in the file):
// - QVO_DOCUMENTS: the documents that pass the conditions on stored columns and joined rows
//   (`Query::candidates`), with the few stored columns the amounts need;
// - QVO_LINES: one grouped pass over the lines of those documents (line sums and counts);
// - QVO_SELF_PAID(_HT), QVO_CYCLE_PAID(_HT): one grouped pass per kind of payment, by document
//   and by life cycle;
// - QVO_VALUES: narrow levels over them computing the discount and shipping cost, then the
//   totals, then the balances (each ROUND once per invoice), with the conditions on computed
//   values;
// - QVO_CUSTOMERS: the customer's descriptions, once per customer.
// The wide document row is read last, once per listed invoice.
//
// Every sum adds its values in the order of the correlated sub-queries over an indexed file:
// lines by Id within their document; payments by document Id, then entry Id, then value row
// Id within the life cycle. A pass either follows that order (an index on the link column) or
// groups rows that arrive in it with SQLite's sorter, which keeps the order of equal keys on
// a connection without sorter worker threads (the default, and the accounting worker's setting).
#include <QString>

#include <optional>
#include <utility>

namespace QuarvoComptaInvoiceSets {

struct Query
{
    // "SELECT <documentColumns()> FROM ... WHERE ... GROUP BY [BOOKDOCUMENT].[Id]": the
    // documents to compute, by the conditions on stored columns and joined rows.
    QString candidates;
    // Keep only the invoices that may become payment requests (offeredConditions).
    bool offered = true;
    // By DocumentDate, then DocumentNo (the list's order); otherwise by Id.
    bool orderBy = true;
    // When set, the candidates are documents whose Id lies in this range (bounds included),
    // which the passes over the lines and the documents' own payments then test before they
    // look the document up (a part of a read cut into ranges).
    std::optional<std::pair<qint64, qint64>> idRange;
};

// The select part of Query::candidates.
QString documentColumns();
// The invoice rows: BOOKDOCUMENT.*, then every computed column and customer description of
// the single query, by the same names.
QString select(const Query &query);
// One row: Count (the number of rows `select` gives) and TotalTTC (their summed TotalTTC,
// NULL without rows), without the wide columns, the customers and the order. The payments'
// amounts without VAT, the documents' own payments and the quantities are left out.
QString figures(const Query &query);
// The rows `figures` counts and adds up, one per invoice in no set order: its document's Id
// ([QVO_Id]) and its TotalTTC (NULL when its amounts cannot be read).
QString figureRows(const Query &query);

} // namespace QuarvoComptaInvoiceSets
