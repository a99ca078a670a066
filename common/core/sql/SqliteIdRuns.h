#pragma once

#include <functional>

class SqliteConnection;
class SqliteStatement;

// Steps through every row of a table in runs of `runRows` rows by Id, letting the file go
// between two runs (without the log mode a reader holds back every commit while it steps).
// `read`'s first column is the Id, its first parameter the Id a run starts from (">= ?"), its
// second the run's size ("LIMIT ?"); `take` is called on each row, the statement standing on
// it, the connection's mutex held for the run. Throws SqlError.
namespace SqliteIdRuns {

void each(SqliteConnection &connection, SqliteStatement &read, int runRows,
          const std::function<void()> &take);

} // namespace SqliteIdRuns
