/*
 * Turns invoice and customer queries into rows or figures by filling data sets on the connections
 * of an AccountingReadContext. Customer reads, reads of one invoice and reads with a single
 * connection go straight through the context's first connection. The other invoice reads cut the
 * documents into ranges of Id, run one range per connection through `parallel`, and join the
 * partial results in the calling thread once every part has ended. If such a split read fails on a
 * lock, the whole query is run again on the first connection. Results live in locals of each call,
 * so nothing is shared between two reads.
 */
#include "app/data/accounting/worker/AccountingReads.h"

#include "app/data/accounting/worker/AccountingReadContext.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqlText.h"
#include "common/core/sql/SqliteConnection.h"

#include <QHash>

#include <algorithm>
#include <utility>
#include <vector>

#include <sqlite3.h>

using Invoice = QuarvoComptaAccountingDocumentModel;
using InvoiceDataSet = QuarvoComptaAccountingDocumentDataSet;

namespace {

using IdRange = std::pair<qint64, qint64>;

// The documents' Ids cut into at most `parts` ranges of about the same width.
std::vector<IdRange> idRanges(SqliteConnection &connection, int parts)
{
    const QList<RowMap> bounds =
        connection.query(QStringLiteral("SELECT MIN([Id]), MAX([Id]) FROM [BOOKDOCUMENT]"));
    // MIN and MAX over an empty table still give one row, with NULL in both columns, so the null
    // test is the one that catches a table without documents.
    if (bounds.isEmpty() || bounds.first().valueAt(0).isNull())
        return {};
    const qint64 first = bounds.first().valueAt(0).toLongLong();
    const qint64 last = bounds.first().valueAt(1).toLongLong();
    // Adding 1 after the division keeps the width above zero, so the loop advances, and the number
    // of ranges within `parts`, the most that `parallel` runs. Ids 1 to 10 in 4 parts: 9 / 4 + 1 =
    // 3, giving 1-3, 4-6, 7-9 and 10-10, the last one cut at `last`. The ranges neither overlap
    // nor leave a gap, so each document falls into exactly one.
    const qint64 width = (last - first) / parts + 1;
    std::vector<IdRange> ranges;
    for (qint64 from = first; from <= last; from += width)
        ranges.emplace_back(from, std::min(last, from + width - 1));
    return ranges;
}

// A part of the list: the documents of one range of Ids.
void restrictTo(InvoiceDataSet &invoices, const IdRange &range)
{
    invoices.idRange = range;
}

bool isBusy(const SqlError &error)
{
    return error.primaryCode() == SQLITE_BUSY || error.primaryCode() == SQLITE_LOCKED;
}

RowList<Invoice> invoicesOnOne(const std::shared_ptr<SqliteConnection> &connection,
                               const QuarvoComptaInvoiceQuery &query)
{
    InvoiceDataSet invoices(connection);
    query.applyTo(invoices);
    invoices.fill({.id = query.id});
    return invoices.rows();
}

// The position of every document the list may give, in the list's order.
QHash<qint64, qsizetype> ranks(const std::shared_ptr<SqliteConnection> &connection,
                               const QuarvoComptaInvoiceQuery &query)
{
    InvoiceDataSet invoices(connection);
    query.applyTo(invoices);
    QHash<qint64, qsizetype> positions;
    connection->query(invoices.orderCommand(), invoices.commandArguments(), [&](const RowMap &row) {
        // The size before the insert is the rank: the first document gets 0, the next 1.
        positions.insert(row.valueAt(0).toLongLong(), positions.size());
    });
    return positions;
}

RowList<Invoice> invoicesInParts(AccountingReadContext &context,
                                 const QuarvoComptaInvoiceQuery &query)
{
    const std::vector<IdRange> ranges = idRanges(*context.connection(), context.parts());
    // No document, or too few Ids to cut: one connection does the whole read.
    if (ranges.size() <= 1)
        return invoicesOnOne(context.connection(), query);
    // One slot per part, made before the threads start: each part assigns its own slot and the
    // vector never grows meanwhile, so no lock is needed.
    std::vector<RowList<Invoice>> parts(ranges.size());
    QHash<qint64, qsizetype> positions;
    context.parallel(int(ranges.size()), [&](int index, const auto &connection) {
        // Part 0 alone writes `positions`, and it is read after `parallel` has returned. Part 0
        // does this besides reading its own range.
        if (index == 0)
            positions = ranks(connection, query);
        InvoiceDataSet invoices(connection);
        query.applyTo(invoices);
        // Sorting within a part would be wasted, since the ranks decide the final order below.
        invoices.orderBy = false;
        restrictTo(invoices, ranges[std::size_t(index)]);
        invoices.fill();
        parts[std::size_t(index)] = invoices.rows();
    });

    // Back in the list's order.
    struct Place
    {
        qsizetype position;
        std::size_t part;
        int row;
    };
    // Ranks put the rows of all parts in one order. With ranks 7:0, 2:1, 5:2 and parts {2} and {5,
    // 7}, the places get positions 1, 2 and 0, and sorting them gives 7, 2, 5. A row whose Id has
    // no rank gets positions.size(), which is past every real rank, so it goes to the end instead
    // of being lost; the stable sort keeps such rows in part order.
    std::vector<Place> places;
    for (std::size_t part = 0; part < parts.size(); ++part) {
        for (int row = 0; row < parts[part].size(); ++row)
            places.push_back({positions.value(parts[part][row].Id, positions.size()), part, row});
    }
    std::stable_sort(places.begin(), places.end(),
                     [](const Place &a, const Place &b) { return a.position < b.position; });
    RowList<Invoice> rows;
    rows.reserve(int(places.size()));
    for (const Place &place : places)
        rows.appendShared(parts[place.part], place.row);
    return rows;
}

QuarvoComptaInvoiceFigures figuresInParts(AccountingReadContext &context,
                                          const QuarvoComptaInvoiceQuery &query)
{
    const std::vector<IdRange> ranges = idRanges(*context.connection(), context.parts());
    std::vector<QuarvoComptaInvoiceFigures> parts(std::max<std::size_t>(ranges.size(), 1));
    if (ranges.size() <= 1) {
        InvoiceDataSet invoices(context.connection());
        query.applyTo(invoices);
        return invoices.figures();
    }
    context.parallel(int(ranges.size()), [&](int index, const auto &connection) {
        InvoiceDataSet invoices(connection);
        query.applyTo(invoices);
        restrictTo(invoices, ranges[std::size_t(index)]);
        parts[std::size_t(index)] = invoices.figures();
    });
    // Count and total can simply be added because no document is in two ranges: parts of 3
    // invoices for 120 and 2 for 80 give 5 and 200.
    QuarvoComptaInvoiceFigures figures;
    for (const QuarvoComptaInvoiceFigures &part : parts) {
        figures.count += part.count;
        figures.totalTTC += part.totalTTC;
    }
    return figures;
}

// Runs `inParts`; when a part cannot get its lock (a writer waits for the file), the whole
// read again on the first connection alone, whose lock is held already.
template <class T, class InParts, class OnOne>
T partedOrAlone(AccountingReadContext &context, InParts inParts, OnOne onOne)
{
    // `parallel` rethrows after all its parts have ended, so no thread is still reading when
    // `onOne` begins, and the partial results are gone with the locals of `inParts`. Errors other
    // than a busy or locked file go to the caller, and so does a busy one once the read is
    // cancelled, since nobody waits for a second try.
    try {
        return inParts();
    } catch (const SqlError &error) {
        if (!isBusy(error) || context.cancelled())
            throw;
    }
    return onOne();
}

} // namespace

// `id` is not copied here: a caller that reads one invoice has to pass it to `fill` or put it in
// the filter itself.
void QuarvoComptaInvoiceQuery::applyTo(QuarvoComptaAccountingDocumentDataSet &invoices) const
{
    invoices.defaultFilters = defaultFilters;
    invoices.documentType = documentType;
    invoices.idCustomer = idCustomer;
    invoices.excludeInvoiceIdList = excludeInvoiceIdList;
}

void QuarvoComptaCustomerQuery::applyTo(QuarvoComptaCustomerDataSet &customers) const
{
    // An unset showAll counts as false here, whatever the setting says.
    customers.showAll = showAll.value_or(false);
    customers.idFilter = idFilter;
    // An empty list sets no filter, so it means every customer, not none.
    if (ids.isEmpty())
        return;
    customers.filter = SqlText::inIdList(u'[' + customers.tableName() + QStringLiteral("].[Id]"));
    customers.filterArguments = {SqlText::idList(ids)};
}

namespace AccountingReads {

RowList<Invoice> invoices(AccountingReadContext &context, const QuarvoComptaInvoiceQuery &query)
{
    if (query.id != -1 || context.parts() <= 1)
        return invoicesOnOne(context.connection(), query);
    return partedOrAlone<RowList<Invoice>>(
        context, [&] { return invoicesInParts(context, query); },
        [&] { return invoicesOnOne(context.connection(), query); });
}

QuarvoComptaInvoiceFigures invoiceFigures(AccountingReadContext &context,
                                          const QuarvoComptaInvoiceQuery &query)
{
    const auto onOne = [&] {
        InvoiceDataSet invoices(context.connection());
        query.applyTo(invoices);
        // `figures` is called without an Id, unlike `fill`, so the single invoice is selected by a
        // condition.
        if (query.id != -1)
            invoices.filter = QStringLiteral("[BOOKDOCUMENT].[Id] = ") + QString::number(query.id);
        return invoices.figures();
    };
    if (query.id != -1 || context.parts() <= 1)
        return onOne();
    return partedOrAlone<QuarvoComptaInvoiceFigures>(
        context, [&] { return figuresInParts(context, query); }, onOne);
}

RowList<QuarvoComptaCustomerModel> customers(AccountingReadContext &context,
                                             const QuarvoComptaCustomerQuery &query)
{
    QuarvoComptaCustomerDataSet customers(context.connection());
    query.applyTo(customers);
    customers.fill();
    return customers.rows();
}

QuarvoComptaCustomerFigures customerFigures(AccountingReadContext &context,
                                            const QuarvoComptaCustomerQuery &query)
{
    QuarvoComptaCustomerDataSet customers(context.connection());
    query.applyTo(customers);
    return customers.figures();
}

} // namespace AccountingReads
