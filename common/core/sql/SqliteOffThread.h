#pragma once

#include <QCoroTask>

#include <functional>

class SqliteConnection;

// SQLite work that may last (a write of every row of a table, a commit waiting for the disk,
// a VACUUM) run on a worker thread while the awaiting interface thread's event loop turns.
//
// The worker holds the connection's own SQLite mutex for the whole job: a statement that
// another thread starts on the connection meanwhile waits until the job has ended, so nothing
// runs inside the job's transaction and the job's statements follow each other as they would
// on one thread. The caller must not use the connection's statements, transactions or
// savepoints from anywhere else until the job ends, and `connection` must outlive the wait.
// A connection without that mutex (SQLite built single-threaded) runs the job at once on the
// calling thread.
//
// The job's statements are never refused by the connection's held writes
// (SqliteConnection::holdWrites): they are the work that holds them.
//
// An exception thrown by the job (SqlError) is thrown again to the awaiting caller.
namespace SqliteOffThread {

QCoro::Task<void> run(SqliteConnection &connection, std::function<void()> job);

} // namespace SqliteOffThread
