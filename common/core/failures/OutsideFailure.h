#pragma once

#include <QFileDevice>
#include <QString>

#include <exception>

// What went wrong outside the program, as the user is told it: one French wording per kind,
// whatever SQLite or the toolkit said. Their own texts (English, with statements and paths)
// go to the diagnostic output only.
enum class FailureKind {
    // The file is not readable as what it should be (damaged page, not a database, cut short).
    damaged,
    // Another program holds the file (the accounting program writing to it).
    locked,
    // The file is not there or cannot be opened.
    missing,
    // A write did not go through: the disk is full or writing is refused.
    diskFullOrRefused,
    // The file holds a value larger than the program reads.
    tooLarge,
    // Reading took longer than the program waits.
    tooLong,
    // Anything else.
    unexpected,
};

namespace OutsideFailure {

// The kind of an SQLite result code (primary or extended).
FailureKind kindOfSqlite(int code);
// The kind of a file error met while reading (`writing` false) or writing a file.
FailureKind kindOfFile(QFileDevice::FileError error, bool writing);
// The kind of a caught exception: SqlError by its code, anything else unexpected.
FailureKind kindOf(const std::exception &error);

// The French text of a kind, lower case, to be set inside a sentence: "le fichier est
// endommagé", "disque plein ou écriture refusée".
QString text(FailureKind kind);

// The French text for the user of a caught exception. The exception's own text goes to the
// diagnostic output as "**ERROR (<where>) => <text>". Exceptions whose text is written for
// the user (DataFolderError) keep it.
QString forUser(const std::exception &error, const QString &where);

// The French text for the user of a failed write of `file` (a QSaveFile that refused to
// commit, ...). Its file name and the toolkit's text go to the diagnostic output as
// "ERROR: <where> => <file> <text>"; a write that stopped short (a full disk) sets no error,
// and is told as "short write" there and as a full disk to the user.
QString forFailedWrite(const QFileDevice &file, const QString &where);

} // namespace OutsideFailure
