#pragma once

#include <QString>

class SqliteConnection;

// A savepoint on a connection: SAVEPOINT on construction, rolled back to and released in the
// destructor unless release() succeeded. Unlike a transaction it nests (a section saved on its
// own or as part of the whole record), and outside a transaction it begins a deferred one, so
// a read-only database can still be read under it. Failures of SAVEPOINT and RELEASE throw
// SqlError.
class settingSavepoint
{
public:
    explicit settingSavepoint(SqliteConnection &connection);
    ~settingSavepoint();

    settingSavepoint(const settingSavepoint &) = delete;
    settingSavepoint &operator=(const settingSavepoint &) = delete;

    void release();

private:
    SqliteConnection &_connection;
    bool _released = false;
};
