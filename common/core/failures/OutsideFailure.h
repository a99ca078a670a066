#pragma once

#include <QFileDevice>
#include <QString>

#include <exception>
#include <system_error>

class ReplacingSaveFile;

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
    // A write did not go through: the disk is full or writing is refused (SQLite's answer does
    // not say which).
    diskFullOrRefused,
    // A file was to be written into a folder that does not exist.
    folderMissing,
    // Writing there is not allowed (rights on the folder or the file).
    writeRefused,
    // The disk has no room left for what was written.
    diskFull,
    // A file was to take the place of a folder of the same name.
    folderInPlace,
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
// endommagé", "disque plein ou écriture refusée" (FailureWording's `inSentence`).
QString text(FailureKind kind);

// The French text for the user of a caught exception. The exception's own text goes to the
// diagnostic output as "**ERROR (<where>) => <text>". Exceptions whose text is written for
// the user (DataFolderError, WritesHeldError) keep it.
QString forUser(const std::exception &error, const QString &where);

// The kind of a failed write of the file at `path`, from the place it was to go: a folder
// that is not there, a folder or file the user may not write (a file cannot even be made
// there), else a disk without room (the file was made, its bytes did not all go: a write that
// stopped short sets no error). The toolkit's error codes do not tell these apart.
FailureKind kindOfFailedWrite(const QString &path, QFileDevice::FileError error);

// The kind of a refused rename of a written file over `target` (the system's `error`): a
// folder standing there, another program holding the file (Windows refuses to replace a file
// another program has open), writing not allowed there, a full disk.
FailureKind kindOfRefusedReplace(const QString &target, std::error_code error);

// The French text for the user of a failed write of `file` (refused to open, to write or to
// commit): by `kindOfFailedWrite` while its bytes were written, and for the rename that puts
// them at the path, "le fichier n'a pas pu prendre la place de <path> : " and the cause
// (`kindOfRefusedReplace`). The path the file was for and the toolkit's or the system's text go
// to the diagnostic output as "ERROR: <where> => <path> <text>" ("short write" for a write that
// stopped short).
QString forFailedWrite(const ReplacingSaveFile &file, const QString &where);

} // namespace OutsideFailure
