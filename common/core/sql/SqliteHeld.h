#pragma once

#include <sqlite3.h>

// Holds a connection's own mutex for a scope on one thread. Every call on a connection takes
// and leaves that mutex; taken already by the same thread, it is only counted again, without
// the atomic operations of a first take, which a loop of many short calls (stepping a table
// and reading each column of each row) otherwise pays at every call. Another thread's call on
// the connection waits until the scope ends: keep the scope to a slice of work, or to a job
// that owns the connection meanwhile (SqliteOffThread).
class SqliteHeld
{
public:
    explicit SqliteHeld(sqlite3 *db)
        : _mutex(db ? sqlite3_db_mutex(db) : nullptr)
    {
        sqlite3_mutex_enter(_mutex);
    }
    ~SqliteHeld() { sqlite3_mutex_leave(_mutex); }

    SqliteHeld(const SqliteHeld &) = delete;
    SqliteHeld &operator=(const SqliteHeld &) = delete;

private:
    // Null without a connection or when SQLite was built single-threaded: enter and leave then
    // do nothing.
    sqlite3_mutex *_mutex;
};
