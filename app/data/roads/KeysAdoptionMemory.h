#pragma once

#include <QSet>
#include <QString>

// What the last adoption of accounting keys looked up and found no GUID for: what the linked
// file held then (its identity and the digests of the tables each kind of record is read from)
// and the digests of the records it left without one (KeylessRecords). Kept in the attribute store
// as its text, so that a later start does not look them up again in the same file unchanged. The
// store's reads and writes on the interface thread; the text made and read on any thread.
struct KeysAdoptionMemory
{
    QString file;
    QSet<quint64> records;

    // The text kept; empty when nothing was. Throws SqlError.
    static QString loadText();
    // False when `text` could not be kept (a diagnostic line says why).
    static bool storeText(const QString &text);

    // The stored text: the file's state, a new line, the digests (eight bytes each, in
    // ascending order) in base 64.
    QString text() const;
    static KeysAdoptionMemory fromText(const QString &text);
};
