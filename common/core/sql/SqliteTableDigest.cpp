#include "common/core/sql/SqliteTableDigest.h"

#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqliteConnection.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QStringList>
#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>
#include <map>

namespace {

// What the aggregate keeps between rows: each chunk's sum of its rows' hashes, and its rows;
// the chunk of the last row, which the next one most often shares (rows come by Id).
struct TableDigestSums
{
    std::map<qint64, std::pair<quint64, quint64>> chunks;
    qint64 lastChunk = 0;
    std::pair<quint64, quint64> *last = nullptr;
};

// Spreads a hash over every bit, so that a sum of them tells more than their xor.
quint64 spreadDigestBits(quint64 value)
{
    value ^= value >> 30;
    value *= 0xbf58476d1ce4e5b9ULL;
    value ^= value >> 27;
    value *= 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

// One row's values: their places, types and bytes.
quint64 rowDigest(int count, sqlite3_value **values)
{
    size_t hash = 0x9e3779b97f4a7c15ULL;
    for (int at = 0; at < count; ++at) {
        sqlite3_value *value = values[at];
        const int type = sqlite3_value_type(value);
        hash = qHashMulti(hash, at, type);
        switch (type) {
        case SQLITE_INTEGER:
            hash = qHashMulti(hash, sqlite3_value_int64(value));
            break;
        case SQLITE_FLOAT:
            hash = qHashMulti(hash, sqlite3_value_double(value));
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void *bytes =
                type == SQLITE_TEXT ? sqlite3_value_text(value) : sqlite3_value_blob(value);
            hash = qHashBits(bytes, size_t(sqlite3_value_bytes(value)), hash);
            break;
        }
        default:
            break;
        }
    }
    return spreadDigestBits(hash);
}

TableDigestSums *digestSums(sqlite3_context *context, bool make)
{
    auto **held = static_cast<TableDigestSums **>(
        sqlite3_aggregate_context(context, make ? int(sizeof(TableDigestSums *)) : 0));
    if (!held)
        return nullptr;
    if (!*held && make)
        *held = new TableDigestSums;
    return *held;
}

// qvo_digest_chunks(shift, chunk value, values...)
void digestChunksStep(sqlite3_context *context, int count, sqlite3_value **values)
{
    TableDigestSums *sums = digestSums(context, true);
    if (!sums || count < 2) {
        sqlite3_result_error_nomem(context);
        return;
    }
    const int shift = sqlite3_value_int(values[0]);
    const qint64 chunk = sqlite3_value_type(values[1]) == SQLITE_INTEGER
                             ? sqlite3_value_int64(values[1]) >> shift
                             : -1;
    if (!sums->last || sums->lastChunk != chunk) {
        sums->last = &sums->chunks[chunk];
        sums->lastChunk = chunk;
    }
    sums->last->first += rowDigest(count - 2, values + 2);
    ++sums->last->second;
}

// The chunks in ascending order, sixteen bytes each: the chunk and its digest.
void digestChunksFinal(sqlite3_context *context)
{
    TableDigestSums *sums = digestSums(context, false);
    QByteArray bytes;
    if (sums) {
        bytes.resize(qsizetype(sums->chunks.size() * 16));
        char *at = bytes.data();
        for (const auto &[chunk, sum] : sums->chunks) {
            qToLittleEndian(chunk, at);
            qToLittleEndian(sum.first ^ spreadDigestBits(sum.second), at + 8);
            at += 16;
        }
        delete sums;
    }
    sqlite3_result_blob(context, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

QString quotedName(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

quint64 SqliteTableDigest::Chunks::whole() const
{
    quint64 whole = spreadDigestBits(quint64(digests.size()));
    for (auto it = digests.cbegin(); it != digests.cend(); ++it)
        whole += spreadDigestBits(quint64(it.key()) ^ it.value());
    return whole;
}

quint64 SqliteTableDigest::Chunks::of(qint64 value, int shift) const
{
    return digests.value(value >> shift);
}

QString SqliteTableDigest::Chunks::text() const
{
    QList<qint64> chunks = digests.keys();
    std::sort(chunks.begin(), chunks.end());
    QStringList parts;
    parts.reserve(chunks.size());
    for (const qint64 chunk : chunks)
        parts.append(QString::number(chunk, 16) + u':' + QString::number(digests.value(chunk), 16));
    return parts.join(u',');
}

SqliteTableDigest::Chunks SqliteTableDigest::Chunks::fromText(const QString &text)
{
    Chunks chunks;
    for (const QStringView part : QStringView(text).split(u',', Qt::SkipEmptyParts)) {
        const qsizetype colon = part.indexOf(u':');
        bool chunkRead = false;
        bool digestRead = false;
        const qint64 chunk = colon < 0 ? 0 : part.left(colon).toLongLong(&chunkRead, 16);
        const quint64 digest = colon < 0 ? 0 : part.mid(colon + 1).toULongLong(&digestRead, 16);
        if (!chunkRead || !digestRead)
            return {};
        chunks.digests.insert(chunk, digest);
    }
    return chunks;
}

void SqliteTableDigest::install(sqlite3 *db)
{
    // Harmless (no side effect, same result for the same rows): usable anywhere.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, "qvo_digest_chunks", -1, flags, nullptr, nullptr,
                               &digestChunksStep, &digestChunksFinal, nullptr);
}

SqliteTableDigest::Chunks SqliteTableDigest::of(SqliteConnection &connection, const QString &table,
                                                const QString &chunkColumn, int shift)
{
    QStringList columns;
    for (const RowMap &row :
         connection.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}))
        columns.append(row.valueAt(0).toString());
    if (columns.isEmpty())
        throw SqlError(SQLITE_ERROR, QStringLiteral("no such table: ") + table);
    return ofColumns(connection, table, columns, chunkColumn, shift);
}

SqliteTableDigest::Chunks SqliteTableDigest::ofColumns(SqliteConnection &connection,
                                                       const QString &table,
                                                       const QStringList &columns,
                                                       const QString &chunkColumn, int shift)
{
    QStringList quoted;
    for (const QString &column : columns)
        quoted.append(quotedName(column));
    const QString chunk = chunkColumn.isEmpty() ? QStringLiteral("0") : quotedName(chunkColumn);
    const QList<RowMap> read = connection.query(
        QStringLiteral("SELECT qvo_digest_chunks(%1, %2, %3) FROM %4")
            .arg(QString::number(shift), chunk, quoted.join(u','), quotedName(table)));
    Chunks chunks;
    const QByteArray bytes = read.isEmpty() ? QByteArray() : read.first().valueAt(0).toByteArray();
    for (qsizetype at = 0; at + 16 <= bytes.size(); at += 16)
        chunks.digests.insert(qFromLittleEndian<qint64>(bytes.constData() + at),
                              qFromLittleEndian<quint64>(bytes.constData() + at + 8));
    return chunks;
}
