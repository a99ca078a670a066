#pragma once

#include <QString>

#include <exception>
#include <memory>

class SqliteConnection;

// The application's own database once it was found damaged: from the first read that meets a
// damaged page (or the start-up's check of the whole file) to the end of the run, nothing is
// written to it any more. The connection is made read-only (`PRAGMA query_only`), so that no
// write of any kind reaches the file whatever asks for it, and the actions that would write
// ask found() first to refuse with OwnDatabaseNotice's text. The state belongs to the
// connection: a connection opened anew (a test, a later run) starts unharmed.
namespace OwnDatabaseDamage {

// Watches `connection`, the own database: the first of its calls that finds the file damaged
// makes it read-only.
void watch(const std::shared_ptr<SqliteConnection> &connection);
// The own database in use (sqlite::database) was found damaged in this run.
bool found();
// Records that `connection` holds a damaged file and makes it read-only (from any thread
// that may use the connection at that moment).
void foundIn(const std::shared_ptr<SqliteConnection> &connection);
// Records `connection` as damaged when `failure`, thrown by a reader's own connection to the
// same file (a worker thread's), says the file is damaged: told as its own reads would have.
void foundByReader(const std::exception_ptr &failure,
                   const std::shared_ptr<SqliteConnection> &connection);
// True when the whole file at `path` is damaged: SQLite's quick check, on a read-only
// connection of its own (for a worker thread; the own connection is not used). A file that
// cannot be opened or read for another reason counts as not damaged: its own reads tell.
bool checkWholeFile(const QString &path);

} // namespace OwnDatabaseDamage
