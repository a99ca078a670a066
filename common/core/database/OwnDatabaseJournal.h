#pragma once

class SqliteConnection;

// The own database keeps a write-ahead log. A reader then keeps the state of the file its
// transaction began on while the application goes on writing, and neither waits for the
// other: the dashboard reads every figure of one moment in one transaction, however long it
// reads, without holding a save back. The mode is kept in the file: a later start, an older
// release and SQLite's own tools open it as it is (SQLite copies the log into the file when
// the last connection closes, and a log left by a process that ended abruptly is read back at
// the next open).
namespace OwnDatabaseJournal {

// Puts the file of `own`, the application's connection, in write-ahead-log mode, once its
// tables are made and before any other connection of the application opens it. A file that
// cannot take it (read-only, not a file, held by another program) keeps its journal: false,
// and a diagnostic line says why. Never throws.
bool useWriteAheadLog(SqliteConnection &own);

// The file of `connection` keeps a write-ahead log. Throws SqlError.
bool keepsWriteAheadLog(SqliteConnection &connection);

} // namespace OwnDatabaseJournal
