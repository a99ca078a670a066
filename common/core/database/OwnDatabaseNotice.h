#pragma once

#include "common/core/failures/OutsideFailure.h"

#include <QString>

// What the user reads when the application's own database cannot be read, at start-up or by a
// screen: the file, that the application left it as it is, and where the backups are, so that
// nobody takes an unreadable file for lost requests. Never SQLite's own text.
namespace OwnDatabaseNotice {

// The own database file, as the system writes paths.
QString filePath();
// A few words, for a figure's or a chart's place ("Fichier de l'application endommagé").
QString shortText(FailureKind failure);
// Where the user's backups are: the application's backup folder, named only when it holds some
// (files of the backup's kind, .json); else that it holds none.
QString backupsLine();
// The whole notice: what happened to the file (its path), that it was left untouched and
// where the backups are (backupsLine).
QString text(FailureKind failure);

} // namespace OwnDatabaseNotice
