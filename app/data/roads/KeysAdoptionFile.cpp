#include "app/data/roads/KeysAdoptionFile.h"

#include "app/data/accounting/link/AccountingFileChanges.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/accounting/link/QuarvoComptaFileCheck.h"

#include <QStringList>

namespace {

// The tables each kind's records read by their row's Id (digested by chunks of it), and those
// read whole.
struct AdoptionTables
{
    QStringList chunked;
    QStringList whole;
};

AdoptionTables customerAdoptionTables()
{
    return {{QStringLiteral("CUSTOMER")}, {}};
}

AdoptionTables requestAdoptionTables()
{
    AdoptionTables tables{{QStringLiteral("BOOKDOCUMENT"), QStringLiteral("BOOKDOCUMENTDETAIL")},
                          {}};
    // The invoice's values come from its row and its lines; the items and user files are read
    // beside them.
    for (const QString &table : QuarvoComptaFileCheck::tables()) {
        if (table == u"ITEM" || table == u"USERFILE")
            tables.whole.append(table);
    }
    return tables;
}

// A field of the text holds no ";" nor tab: the path goes in base 64.
QString adoptionFileName()
{
    const std::optional<platform::FileStamp> &file = QuarvoCompta::linkedFile;
    if (!file)
        return {};
    return QString::fromLatin1(QuarvoCompta::dbPath.toUtf8().toBase64()) + u'/' +
           QString::number(file->identity.volume) + u'/' + QString::number(file->identity.idHigh) +
           u'/' + QString::number(file->identity.idLow);
}

KeysAdoptionFile::Kind kindNow(const QString &file, const AdoptionTables &tables)
{
    const AccountingFileChanges &changes = AccountingFileChanges::shared();
    KeysAdoptionFile::Kind kind{.file = file, .whole = changes.digestsText(tables.whole)};
    for (const QString &table : tables.chunked) {
        const std::optional<SqliteTableDigest::Chunks> chunks = changes.chunksOf(table);
        if (!chunks || (!tables.whole.isEmpty() && kind.whole.isEmpty()))
            return {};
        kind.chunks.push_back(*chunks);
    }
    return kind;
}

QString kindText(const KeysAdoptionFile::Kind &kind)
{
    QStringList fields{kind.file, kind.whole};
    for (const SqliteTableDigest::Chunks &chunks : kind.chunks)
        fields.append(chunks.text());
    return fields.join(u';');
}

KeysAdoptionFile::Kind kindOfText(const QString &text)
{
    const QStringList fields = text.split(u';');
    if (fields.size() < 2)
        return {};
    KeysAdoptionFile::Kind kind{.file = fields[0], .whole = fields[1]};
    for (qsizetype at = 2; at < fields.size(); ++at)
        kind.chunks.push_back(SqliteTableDigest::Chunks::fromText(fields[at]));
    return kind;
}

} // namespace

bool KeysAdoptionFile::Kind::sameFor(const Kind &other, qint64 id) const
{
    if (file.isEmpty() || file != other.file || whole != other.whole ||
        chunks.size() != other.chunks.size())
        return false;
    for (std::size_t at = 0; at < chunks.size(); ++at) {
        const int shift = AccountingFileChanges::chunkShift;
        if (chunks[at].of(id, shift) != other.chunks[at].of(id, shift))
            return false;
    }
    return true;
}

KeysAdoptionFile KeysAdoptionFile::now()
{
    const QString file = adoptionFileName();
    if (file.isEmpty())
        return {};
    return {.customers = kindNow(file, customerAdoptionTables()),
            .requests = kindNow(file, requestAdoptionTables())};
}

QString KeysAdoptionFile::text() const
{
    return kindText(customers) + u'\t' + kindText(requests);
}

KeysAdoptionFile KeysAdoptionFile::fromText(const QString &text)
{
    const QStringList kinds = text.split(u'\t');
    if (kinds.size() != 2)
        return {};
    return {.customers = kindOfText(kinds[0]), .requests = kindOfText(kinds[1])};
}

KeylessRecords KeysAdoptionFile::toLookUp(const KeylessRecords &records,
                                          const QSet<quint64> &tried,
                                          const KeysAdoptionFile &before) const
{
    return records.filtered(
        [&](const KeylessRecords::Customer &customer) {
            return !tried.contains(customer.digest) ||
                   !customers.sameFor(before.customers, customer.identity.id);
        },
        [&](const KeylessRecords::Request &request) {
            return !tried.contains(request.digest) ||
                   !requests.sameFor(before.requests, request.invoice.id);
        });
}
