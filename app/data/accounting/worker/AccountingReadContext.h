#pragma once

#include <functional>
#include <memory>
#include <stdexcept>

class SqliteConnection;
class AccountingWorkerConnections;

// Thrown by AccountingReadContext::throwIfCancelled: the read was superseded.
class AccountingReadCancelled : public std::runtime_error
{
public:
    AccountingReadCancelled()
        : std::runtime_error("superseded by a newer read")
    {
    }
};

// What a read function gets on the worker thread: the worker's read-only
// connections to the linked accounting file, all inside one read transaction, so that every
// statement of the read sees the same state of the file.
//
// A read function runs on the worker thread: it must not touch objects of the interface
// thread (widgets, QuarvoCompta's members, setting::data); everything it needs is copied
// into it when the read is asked for. It throws SqlError when SQLite fails; the worker turns
// that into the read's status.
class AccountingReadContext
{
public:
    explicit AccountingReadContext(AccountingWorkerConnections &connections);

    // The first connection, for reads of one statement after the other. Throws SqlError when
    // the file cannot be opened.
    std::shared_ptr<SqliteConnection> connection();
    // The read-write connection of a write job (AccountingWorker::write). Throws SqlError.
    std::shared_ptr<SqliteConnection> writer();

    // How many connections `parallel` may use: 1 when the file cannot be read consistently by
    // several connections (a write-ahead-log file) or when the worker is set to one.
    int parts() const;
    // Runs part(index, connection) for every index below `count` (at most parts()), each on
    // a connection of its own and, but for the first, on a thread of the worker's pool; returns
    // when all have ended. Every part reads the same state of the file: the first connection's
    // read transaction, open while the others start theirs, keeps writers out. When a part
    // throws, the others are interrupted and the first error is thrown again.
    void parallel(int count,
                  const std::function<void(int, const std::shared_ptr<SqliteConnection> &)> &part);

    // A newer read of the same kind was asked for: the read may stop (throwIfCancelled).
    bool cancelled() const;
    void throwIfCancelled() const;

private:
    AccountingWorkerConnections &_connections;
};
