#pragma once

#include <QString>

#include <cstddef>
#include <functional>

// What the user reads of the failures a backup or a restore meets in its own steps, in the
// words of the application, which gives them (the database's and the files' own failures are
// told by OutsideFailure). Left empty, a failure tells no reason.
struct BackupTexts
{
    // The file type of the save dialog.
    QString fileType;
    // There is no save dialog to ask for the file.
    QString noSaveDialog;
    // The rows of the backup member `member` could not be written.
    std::function<QString(const QString &member)> rowsNotWritten;
    // The user cancelled the restore while it wrote.
    QString restoreCancelled;
    // Row `row` (from 1) of the member `member` of the file was refused by the database.
    std::function<QString(std::size_t row, const QString &member)> rowRefused;
    // Row `row` (from 1) of the member `member` of the file cannot be read.
    std::function<QString(std::size_t row, const QString &member)> rowUnreadable;
};
