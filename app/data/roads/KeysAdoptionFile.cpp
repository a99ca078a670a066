/*
 * Tells whether a record that found no GUID earlier could find one now, by comparing digests of
 * the accounting tables it depends on. read() takes those digests for each kind of record, text()
 * and fromText() carry them to a later run, and toLookUp() compares the present state with the
 * earlier one. Whatever is unknown or unreadable counts as changed, so the cost of a doubt is one
 * more lookup and not a missed GUID.
 */
#include "app/data/roads/KeysAdoptionFile.h"

#include "app/data/accounting/link/QuarvoComptaFileCheck.h"
#include "app/data/accounting/worker/AccountingTableDigests.h"

namespace {

// The tables each kind's records read by their row's Id (digested by chunks of it, as
// AccountingTableDigests digests them), and those read whole.
struct AdoptionTables
{
    QStringList chunked;
    QStringList whole;
};

// Rows are digested by chunks of 256 Ids: a record reads again the same rows while its chunks'
// digests are the same.
constexpr int adoptionChunkShift = AccountingTableDigests::idChunkShift;

AdoptionTables customerAdoptionTables()
{
    return {{QStringLiteral("CUSTOMER")}, {}};
}

// The invoice's values come from its row and its lines; the items and user files are read
// beside them.
AdoptionTables requestAdoptionTables(const QStringList &read)
{
    // sameFor() compares the chunked tables by position, so their order here is part of the stored
    // format.
    AdoptionTables tables{{QStringLiteral("BOOKDOCUMENT"), QStringLiteral("BOOKDOCUMENTDETAIL")},
                          {}};
    for (const QString &table : read) {
        if (table == u"ITEM" || table == u"USERFILE")
            tables.whole.append(table);
    }
    return tables;
}

KeysAdoptionFile::Kind kindRead(AccountingReadContext &context, const AdoptionTables &tables)
{
    // `whole` becomes a text such as "ITEM=1a2b,USERFILE=3c" with digests in hexadecimal, in the
    // order of `tables`; for customers it stays empty.
    KeysAdoptionFile::Kind kind;
    QStringList whole;
    for (const QString &table : tables.whole)
        whole.append(table + u'=' +
                     QString::number(AccountingTableDigests::of(context, table).whole(), 16));
    kind.whole = whole.join(u',');
    for (const QString &table : tables.chunked)
        kind.chunks.push_back(AccountingTableDigests::of(context, table));
    return kind;
}

QString kindText(const KeysAdoptionFile::Kind &kind)
{
    if (kind.chunks.empty())
        return {};
    // The whole part comes first even when empty, so a customer's text starts with ";" and still
    // splits into two fields. The parts themselves must hold no ";", tab or new line, which
    // separate the levels of the kept text.
    QStringList fields{kind.whole};
    for (const SqliteTableDigest::Chunks &chunks : kind.chunks)
        fields.append(chunks.text());
    return fields.join(u';');
}

KeysAdoptionFile::Kind kindOfText(const QString &text)
{
    const QStringList fields = text.split(u';');
    // An unknown kind was written as an empty text, which splits into one field and comes back as
    // unknown.
    if (fields.size() < 2)
        return {};
    KeysAdoptionFile::Kind kind{.whole = fields[0]};
    for (qsizetype at = 1; at < fields.size(); ++at)
        kind.chunks.push_back(SqliteTableDigest::Chunks::fromText(fields[at]));
    return kind;
}

} // namespace

bool KeysAdoptionFile::Kind::sameFor(const Kind &other, qint64 id) const
{
    // Testing this side for emptiness is enough: an empty `other` then fails on the size.
    if (chunks.empty() || whole != other.whole || chunks.size() != other.chunks.size())
        return false;
    for (std::size_t at = 0; at < chunks.size(); ++at) {
        // The accounting Id picks the chunk in each table. Ids 300 and 500 share a chunk of 256,
        // so a change to row 500 also sends the record of row 300 to a new lookup.
        if (chunks[at].of(id, adoptionChunkShift) != other.chunks[at].of(id, adoptionChunkShift))
            return false;
    }
    return true;
}

QStringList KeysAdoptionFile::tablesRead()
{
    return QuarvoComptaFileCheck::tables();
}

KeysAdoptionFile KeysAdoptionFile::read(AccountingReadContext &context, const QStringList &tables)
{
    return {.customers = kindRead(context, customerAdoptionTables()),
            .requests = kindRead(context, requestAdoptionTables(tables))};
}

QString KeysAdoptionFile::text() const
{
    return kindText(customers) + u'\t' + kindText(requests);
}

KeysAdoptionFile KeysAdoptionFile::fromText(const QString &text)
{
    const QStringList kinds = text.split(u'\t');
    // Any text without exactly one tab, the empty one included, leaves both kinds unknown.
    if (kinds.size() != 2)
        return {};
    return {.customers = kindOfText(kinds[0]), .requests = kindOfText(kinds[1])};
}

KeylessRecords KeysAdoptionFile::toLookUp(const KeylessRecords &records, const QSet<quint64> &tried,
                                          const KeysAdoptionFile &before) const
{
    return records.filtered(
        [&](const KeylessRecords::Customer &customer) {
            // Skipped only when both hold: the record's own values are those already tried, and
            // its rows are unchanged. The accounting Id is passed, not the local one.
            return !tried.contains(customer.digest) ||
                   !customers.sameFor(before.customers, customer.identity.id);
        },
        [&](const KeylessRecords::Request &request) {
            return !tried.contains(request.digest) ||
                   !requests.sameFor(before.requests, request.invoice.id);
        });
}
