#include "app/data/accounting/worker/InvoiceFiguresMemory.h"

#include "app/data/accounting/worker/AccountingReadContext.h"
#include "app/data/accounting/worker/AccountingTableDigests.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqliteConnection.h"

#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

#include <sqlite3.h>

namespace {

using InvoiceDataSet = QuarvoComptaAccountingDocumentDataSet;
using BlockRange = std::pair<qint64, qint64>;

// Blocks of 256 document Ids: the chunks the documents and their lines are digested by.
constexpr int figuresBlockShift = AccountingTableDigests::idChunkShift;

// What every block's figures are read from beside its own rows.
struct FiguresDigests
{
    QString whole;
    SqliteTableDigest::Chunks documents;
    SqliteTableDigest::Chunks lines;
};

QString digestText(const char *name, quint64 digest)
{
    return QLatin1String(name) + u'=' + QString::number(digest, 16);
}

QString queryText(const QuarvoComptaInvoiceQuery &query)
{
    QStringList excluded;
    for (const qint64 id : query.excludeInvoiceIdList)
        excluded.append(QString::number(id));
    return QStringLiteral("%1/%2/%3/%4")
        .arg(query.documentType)
        .arg(query.idCustomer)
        .arg(int(query.defaultFilters))
        .arg(excluded.join(u','));
}

// Throws SqlError.
FiguresDigests figuresDigests(AccountingReadContext &context, const QString &key)
{
    QStringList whole{key};
    // Read whole by every block: the payments (added up by life cycle, over every document's
    // entries), the user files, customers and items the documents and lines are joined to.
    for (const char *table : {"JOURNAL", "JOURNALVALUES", "USERFILE", "CUSTOMER", "ITEM"}) {
        context.throwIfCancelled();
        whole.append(
            digestText(table, AccountingTableDigests::of(context, QLatin1String(table)).whole()));
    }
    // Which life cycle each document is of; the schema, which the statement's meaning follows.
    const QStringList cycles{QStringLiteral("Id"), QStringLiteral("Id_LifeCycle")};
    const QStringList schema{QStringLiteral("type"), QStringLiteral("name"),
                             QStringLiteral("tbl_name"), QStringLiteral("sql")};
    whole.append(digestText(
        "cycles", AccountingTableDigests::ofColumns(context, QStringLiteral("BOOKDOCUMENT"), cycles)
                      .whole()));
    whole.append(digestText("schema", AccountingTableDigests::ofColumns(
                                          context, QStringLiteral("sqlite_schema"), schema)
                                          .whole()));
    context.throwIfCancelled();
    FiguresDigests digests{.whole = whole.join(u';')};
    digests.documents = AccountingTableDigests::of(context, QStringLiteral("BOOKDOCUMENT"));
    context.throwIfCancelled();
    digests.lines = AccountingTableDigests::of(context, QStringLiteral("BOOKDOCUMENTDETAIL"));
    return digests;
}

// The documents' Ids of the blocks from `blocks.first` to `blocks.second`.
std::pair<qint64, qint64> idsOfBlocks(const BlockRange &blocks)
{
    return {blocks.first << figuresBlockShift,
            (blocks.second << figuresBlockShift) + ((1 << figuresBlockShift) - 1)};
}

// The blocks to compute, as ranges of consecutive blocks: at most `parts` of them (the span
// of the blocks cut into parts when they lie apart), each read by one statement.
std::vector<BlockRange> rangesOf(const std::vector<qint64> &blocks, int parts)
{
    std::vector<BlockRange> runs;
    for (const qint64 block : blocks) {
        if (!runs.empty() && runs.back().second + 1 == block)
            runs.back().second = block;
        else
            runs.emplace_back(block, block);
    }
    if (runs.size() <= std::size_t(std::max(parts, 1)))
        return runs;
    const qint64 first = blocks.front();
    const qint64 last = blocks.back();
    const qint64 width = (last - first) / parts + 1;
    std::vector<BlockRange> ranges;
    for (qint64 from = first; from <= last; from += width)
        ranges.emplace_back(from, std::min(last, from + width - 1));
    return ranges;
}

QList<QuarvoComptaInvoiceFigureRow>
figureRowsOf(const std::shared_ptr<SqliteConnection> &connection,
             const QuarvoComptaInvoiceQuery &query, const BlockRange &blocks)
{
    InvoiceDataSet invoices(connection);
    query.applyTo(invoices);
    invoices.idRange = idsOfBlocks(blocks);
    return invoices.figureRows();
}

// The rows of every range, in parallel when there are several; on the first connection alone
// when a part cannot get its lock (a writer waits for the file).
QList<QuarvoComptaInvoiceFigureRow> figureRowsOfRanges(AccountingReadContext &context,
                                                       const QuarvoComptaInvoiceQuery &query,
                                                       const std::vector<BlockRange> &ranges)
{
    const auto alone = [&] {
        QList<QuarvoComptaInvoiceFigureRow> rows;
        for (const BlockRange &range : ranges)
            rows += figureRowsOf(context.connection(), query, range);
        return rows;
    };
    if (ranges.size() <= 1 || context.parts() <= 1)
        return alone();
    std::vector<QList<QuarvoComptaInvoiceFigureRow>> parts(ranges.size());
    try {
        context.parallel(int(ranges.size()), [&](int index, const auto &connection) {
            parts[std::size_t(index)] = figureRowsOf(connection, query, ranges[std::size_t(index)]);
        });
    } catch (const SqlError &error) {
        const bool busy =
            error.primaryCode() == SQLITE_BUSY || error.primaryCode() == SQLITE_LOCKED;
        if (!busy || context.cancelled())
            throw;
        return alone();
    }
    QList<QuarvoComptaInvoiceFigureRow> rows;
    for (const auto &part : parts)
        rows += part;
    return rows;
}

} // namespace

bool InvoiceFiguresMemory::keeps(const QuarvoComptaInvoiceQuery &query)
{
    return query.id == -1 && query.idCustomer == -1;
}

QuarvoComptaInvoiceFigures InvoiceFiguresMemory::figures(AccountingReadContext &context,
                                                         const QuarvoComptaInvoiceQuery &query,
                                                         quint64 linkId)
{
    const QString key = QString::number(linkId) + u'/' + queryText(query);
    const FiguresDigests digests = figuresDigests(context, key);
    // Rows tied to no integer Id (chunk -1): which block they count in is not known.
    if (digests.documents.digests.contains(-1) || digests.lines.digests.contains(-1)) {
        _whole.clear();
        _blocks.clear();
        _computed = -1;
        return AccountingReads::invoiceFigures(context, query);
    }

    const bool sameWhole = digests.whole == _whole;
    const QList<qint64> chunks = digests.documents.digests.keys();
    std::vector<qint64> blocks(chunks.cbegin(), chunks.cend());
    std::sort(blocks.begin(), blocks.end());
    std::vector<qint64> toCompute;
    QHash<qint64, Block> kept;
    for (const qint64 block : blocks) {
        const Block now{.documents = digests.documents.digests.value(block),
                        .lines = digests.lines.digests.value(block)};
        const auto before = _blocks.constFind(block);
        if (sameWhole && before != _blocks.cend() && before->documents == now.documents &&
            before->lines == now.lines)
            kept.insert(block, *before);
        else {
            kept.insert(block, now);
            toCompute.push_back(block);
        }
    }

    int computed = 0;
    if (!toCompute.empty()) {
        const std::vector<BlockRange> ranges = rangesOf(toCompute, context.parts());
        QList<QuarvoComptaInvoiceFigureRow> rows = figureRowsOfRanges(context, query, ranges);
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto &a, const auto &b) { return a.id < b.id; });
        // Every block of the ranges is computed anew, those between apart ones too.
        for (const BlockRange &range : ranges) {
            for (auto it = kept.begin(); it != kept.end(); ++it) {
                if (it.key() >= range.first && it.key() <= range.second) {
                    it->figures = {};
                    ++computed;
                }
            }
        }
        for (const QuarvoComptaInvoiceFigureRow &row : rows) {
            QuarvoComptaInvoiceFigures &figures = kept[row.id >> figuresBlockShift].figures;
            ++figures.count;
            if (row.totalTTC)
                figures.totalTTC += *row.totalTTC;
        }
    }

    QuarvoComptaInvoiceFigures figures;
    for (const qint64 block : blocks) {
        const QuarvoComptaInvoiceFigures &part = kept.value(block).figures;
        figures.count += part.count;
        figures.totalTTC += part.totalTTC;
    }
    _whole = digests.whole;
    _blocks = std::move(kept);
    _computed = computed;
    return figures;
}
