#pragma once

#include <QString>
#include <QStringList>

// A restore killed part-way, as a power cut or a killed process leaves it: the restore runs in
// a child process (backup_restore_child) on `ownDatabase`, links turned back through
// `accounting`, the settings wiped first, and is killed once `pauseAt` rows are written, its
// transaction still open. False, with what the child said in `failure`, when it never got
// there. The own database must not be in the middle of a transaction of this process.
bool killRestorePartWay(const QString &ownDatabase, const QString &accounting,
                        const QString &backup, int pauseAt, QString *failure);

// Every row of every table of the database open as sqlite::database (the AUTOINCREMENT
// counters of sqlite_sequence included) and its user_version.
QStringList everyTableOfTheOwnDatabase();
