#pragma once

class SqliteConnection;

// One transaction on a connection: BEGIN on construction, ROLLBACK in the destructor unless
// commit() succeeded. Failures of BEGIN and COMMIT throw SqlError; when COMMIT fails the
// destructor still rolls back. Transactions do not nest.
class SqliteTransaction
{
public:
    enum class Mode {
        immediate, // takes the write lock at once; readers of other connections go on
        exclusive, // also keeps readers of other connections out until the end
        // takes no lock until the first statement; a transaction that only reads sees the
        // file as it stood at that statement, while a file in write-ahead-log mode goes on
        // taking the writes of other connections
        read,
    };

    explicit SqliteTransaction(SqliteConnection &connection, Mode mode = Mode::immediate);
    ~SqliteTransaction();

    SqliteTransaction(const SqliteTransaction &) = delete;
    SqliteTransaction &operator=(const SqliteTransaction &) = delete;

    void commit();

private:
    SqliteConnection &_connection;
    bool _committed = false;
};
