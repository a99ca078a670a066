#pragma once

#include "app/data/roads/KeylessRecords.h"
#include "common/core/sql/SqliteTableDigest.h"

#include <QString>

#include <vector>

// What the linked accounting file held for the key adoption, as its digests tell it
// (AccountingFileChanges): for each kind of keyless record, the file (its path and identity),
// the digests of the tables its records read whole, and those of the tables they read by their
// row's Id, by chunks. A customer reads its row of the customers' table; a request, its invoice's
// row and lines (and the items and user files, whole). A record looked up in the file as it
// stood and found no GUID there finds none again while every chunk it reads is the same.
struct KeysAdoptionFile
{
    struct Kind
    {
        // Empty when the file's digests were not read.
        QString file;
        QString whole;
        std::vector<SqliteTableDigest::Chunks> chunks;

        // The same file, whole tables and chunks of `id` as `other`; never when unknown.
        bool sameFor(const Kind &other, qint64 id) const;
    };
    Kind customers;
    Kind requests;

    // The linked file as last followed. Interface thread.
    static KeysAdoptionFile now();

    // Kept in the adoption's memory as one text (KeysAdoptionMemory::file), and back.
    QString text() const;
    static KeysAdoptionFile fromText(const QString &text);
    bool known() const { return !customers.file.isEmpty() && !requests.file.isEmpty(); }

    // The records of `records` to look up again: all but those in `tried` (found no GUID in
    // `before`) whose rows read the same here as there.
    KeylessRecords toLookUp(const KeylessRecords &records, const QSet<quint64> &tried,
                            const KeysAdoptionFile &before) const;
};
