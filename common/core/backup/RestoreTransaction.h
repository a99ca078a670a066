#pragma once

#include <QCoroTask>
#include <QString>

class SqliteConnection;

// A restore made all or nothing: one write transaction on the own database from before the
// wipe to after the last row, so that a failure, a kill or a power cut leaves the database as
// it was when the restore began (SQLite rolls back what a process left half done the next
// time the file is opened).
//
// So that the next start can tell the user that a restore was undone, the database carries a
// mark while a restore runs: its `user_version` (the header field SQLite keeps for the
// application; the own database uses it for nothing else) is set to `runningMark` and
// committed before the transaction begins, and set back to 0 inside it. A restore that
// commits clears the mark with its rows; one that is rolled back leaves it, and the next start
// finds it (undoInterrupted).
//
// The statements run on a worker thread holding the connection (SqliteOffThread): each of
// them may wait for the disk. Between them the connection is the caller's, inside the
// transaction: from begin() until the transaction has ended, the connection's writes are held
// (SqliteConnection::holdWrites), so that a write the interface thread runs meanwhile (a
// setting, a customer, a request saved by any road) is refused with `runningText` instead of
// joining the transaction and being undone with it. Used from the interface thread. Throws
// SqlError.
class RestoreTransaction
{
public:
    static constexpr int runningMark = 0x52535452;

    // Why a write is refused while a restore runs, for the user.
    static QString runningText();

    explicit RestoreTransaction(SqliteConnection &connection);
    // Rolls back synchronously when neither commit() nor rollback() ended the transaction (a
    // coroutine destroyed while it waited).
    ~RestoreTransaction();
    RestoreTransaction(const RestoreTransaction &) = delete;
    RestoreTransaction &operator=(const RestoreTransaction &) = delete;

    // Sets the mark (committed), then begins the transaction (its write lock taken at once).
    QCoro::Task<void> begin();
    // Clears the mark and commits everything.
    QCoro::Task<void> commit();
    // Undoes everything since begin() and clears the mark. Never throws: a connection that can
    // no longer roll back has been rolled back by SQLite, or will be when the file is opened
    // again, and the mark is then cleared at the next start.
    QCoro::Task<void> rollback();

    // At start-up, before anything else writes: whether the last run left a restore unfinished
    // (its rows are already undone by SQLite); the mark is then cleared. Throws SqlError.
    static bool undoInterrupted(SqliteConnection &connection);

private:
    static void setMark(SqliteConnection &connection, int mark);
    static void rollbackNow(SqliteConnection &connection);
    void releaseWrites();

    SqliteConnection &_connection;
    bool _open = false;
    bool _holding = false;
};
