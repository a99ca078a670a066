#pragma once

#include "app/data/roads/KeylessRecords.h"
#include "common/core/sql/SqliteTableDigest.h"

#include <QString>
#include <QStringList>

#include <vector>

class AccountingReadContext;

// What the linked accounting file held for the key adoption, as the digests of its rows tell it
// (SqliteTableDigest), for each kind of keyless record: the digests of the tables its records
// read whole, and those of the tables they read by their row's Id, by chunks of Ids. A customer
// reads its row of the customers' table; a request, its invoice's row and lines (and the items
// and user files, whole). A record looked up in a file and found no GUID there finds none again
// in any file whose chunks it reads hold the same rows (another file renamed over the linked one
// included).
struct KeysAdoptionFile
{
    struct Kind
    {
        // Empty when the file's digests were not read.
        std::vector<SqliteTableDigest::Chunks> chunks;
        QString whole;

        // The same whole tables and chunks of `id` as `other`; never when either is unknown.
        bool sameFor(const Kind &other, qint64 id) const;
    };
    Kind customers;
    Kind requests;

    // The tables a pass reads the digests of (the linked file's, QuarvoComptaFileCheck::
    // tables()). Interface thread.
    static QStringList tablesRead();
    // The digests of `tables` as the accounting worker's read `context` sees them. Throws
    // SqlError.
    static KeysAdoptionFile read(AccountingReadContext &context, const QStringList &tables);

    // Kept in the adoption's memory as one text (KeysAdoptionMemory::file), and back.
    QString text() const;
    static KeysAdoptionFile fromText(const QString &text);
    bool known() const { return !customers.chunks.empty() && !requests.chunks.empty(); }

    // The records of `records` to look up again: all but those in `tried` (found no GUID in
    // `before`) whose rows read the same here as there.
    KeylessRecords toLookUp(const KeylessRecords &records, const QSet<quint64> &tried,
                            const KeysAdoptionFile &before) const;
};
