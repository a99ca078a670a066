#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>

struct sqlite3;
class SqliteConnection;

// Digests of what a table holds: every column of every row, whatever their order on disk, in
// chunks of rows (those whose integer `chunkColumn` gives the same value once shifted right by
// `shift` bits; every row in chunk 0 without one). Two reads give the same digest of a chunk
// while no row of it was added, removed or changed; another digest means one was. Read in one
// pass over the table, through the SQL aggregate qvo_digest_chunks(shift, chunk value, column
// values...) that every connection has.
namespace SqliteTableDigest {

struct Chunks
{
    // The digest of each chunk that holds rows, by chunk.
    QHash<qint64, quint64> digests;

    // The whole table's digest: another one when any chunk's is.
    quint64 whole() const;
    // The digest of the chunk of `value` (0 when it holds no row).
    quint64 of(qint64 value, int shift) const;
    // As one text ("chunk:digest" in hexadecimal, by ascending chunk, joined by ","), and back
    // (nothing read from a text that is not one).
    QString text() const;
    static Chunks fromText(const QString &text);
    bool operator==(const Chunks &) const = default;
};

// Installs qvo_digest_chunks on `db`.
void install(sqlite3 *db);
// The digests of `table` on `connection` (its columns as the schema names them), by chunks of
// `chunkColumn` shifted by `shift` (one chunk when `chunkColumn` is empty). Any thread that holds
// the connection. Throws SqlError (no such table, a damaged file).
Chunks of(SqliteConnection &connection, const QString &table, const QString &chunkColumn = {},
          int shift = 0);
// The same over `columns` of `table` alone (what the rows hold in other columns is not told).
Chunks ofColumns(SqliteConnection &connection, const QString &table, const QStringList &columns,
                 const QString &chunkColumn = {}, int shift = 0);

} // namespace SqliteTableDigest
