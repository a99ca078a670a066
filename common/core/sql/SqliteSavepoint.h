#pragma once

#include <QString>

class SqliteConnection;

// A savepoint on a connection: SAVEPOINT on construction; unless release() succeeded, the
// destructor rolls back to it and releases it, undoing what ran since. Unlike a transaction it
// nests (inside an open transaction it is a point within it), and outside a transaction it
// begins a deferred one: no lock until the first read, no write lock until the first write,
// so a read-only database can be read under it. Releasing the outermost savepoint commits.
// Failures of SAVEPOINT and RELEASE throw SqlError.
class SqliteSavepoint
{
public:
    // `name` is an identifier the program chooses (letters, digits, "_").
    SqliteSavepoint(SqliteConnection &connection, const QString &name);
    ~SqliteSavepoint();

    SqliteSavepoint(const SqliteSavepoint &) = delete;
    SqliteSavepoint &operator=(const SqliteSavepoint &) = delete;

    void release();

private:
    SqliteConnection &_connection;
    QString _name;
    bool _released = false;
};
