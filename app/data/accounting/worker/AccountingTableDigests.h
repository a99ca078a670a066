#pragma once

#include "common/core/sql/SqliteTableDigest.h"

#include <QString>
#include <QStringList>

class AccountingReadContext;

// The digests of the linked file's tables (SqliteTableDigest) that the worker's reads take: the
// look at what a save changed, the invoice figures and the key adoption want those of the same
// tables after each save, and the first read to take them gives them to the others.
//
// They are kept while the first read connection's data version is the one they were taken at.
// That version changes at every commit of any other connection, this application's write
// connection included, and it is read in the transaction of the read that asks: a digest given
// is the file's as that read sees it. Each table is digested one way whoever asks (chunked by
// the Id its records are read by, or whole), so that every reader can share it.
// Worker thread only.
namespace AccountingTableDigests {

// Chunks of 256 Ids.
constexpr int idChunkShift = 8;

// The column whose Id `table`'s rows are digested by (chunks of idChunkShift), empty when the
// table is digested whole.
QString chunkColumnOf(const QString &table);

// The digests of `table` (every column), chunked as chunkColumnOf says, as the context's read
// sees the file. Throws SqlError.
SqliteTableDigest::Chunks of(AccountingReadContext &context, const QString &table);
// The digest of `columns` of `table` alone, whole. Throws SqlError.
SqliteTableDigest::Chunks ofColumns(AccountingReadContext &context, const QString &table,
                                    const QStringList &columns);

// How many digests were taken from the file since the start (kept ones not counted), for tests.
int readCount();

} // namespace AccountingTableDigests
