#pragma once

#include "app/data/backup/BackupIdentities.h"
#include "common/core/records/sqlRelink.h"

#include <QFuture>
#include <QString>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

struct BackupAccountingRows;
class SqliteConnection;
class SqliteRowChanges;

// The stored links brought up to date before a backup, from the accounting rows it read: the
// customers' GUIDs and user files, the requests' and the lines' user files
// (CustomerUtils::setIdKeys, from the identities each customer is written with, and the other
// realignments, one table after the other).
// Nothing of it keeps the application's connection for long, however many rows change:
// - the rows are read on a worker thread through a read-only connection of their own, while
//   the accounting file is read;
// - the rows whose link changes are written in slices of a few milliseconds, each a short job
//   on the application's connection (SqliteOffThread) in a transaction of its own, each row
//   only while its link is still the one read;
// - the rows the application writes meanwhile are watched (SqliteRowChanges) and read again;
//   the last of them are read and relinked within one job, after which every stored link is
//   the accounting rows' until the application writes again;
// - in write-ahead-log mode (BackupWal), the log is copied into the file every few thousand
//   rows and after the last job, by a connection of its own between two jobs (the copy waits
//   for the disk, the interface thread's statements do not wait for it): it starts again from
//   its beginning instead of growing by every row rewritten;
// - what it read and compared is freed on worker threads.
class BackupRelinking
{
public:
    // Starts watching the writes of `application` (the application's connection) to the
    // relinked tables, and reading their rows.
    explicit BackupRelinking(std::shared_ptr<SqliteConnection> application);
    ~BackupRelinking();

    BackupRelinking(const BackupRelinking &) = delete;
    BackupRelinking &operator=(const BackupRelinking &) = delete;

    // The rows read (awaited whatever happens next: the read uses what this object holds).
    QCoro::Task<void> rowsRead();
    // Relinks the rows read, then those written since, with `accounting`; gives up between two
    // slices once `cancelled` says so (what was written stays: each slice is a whole
    // realignment of its rows). Throws SqlError.
    QCoro::Task<void> write(const BackupAccountingRows &accounting,
                            std::function<bool()> cancelled);

private:
    struct Table;
    // Writes `changes` of `table` in slices, each a job of its own. Throws SqlError.
    QCoro::Task<void> writeInSlices(const Table &table,
                                    const std::vector<sqlRelink::Change> &changes,
                                    const std::function<bool()> &cancelled);
    // The rows of every table written since they were last read, read again and relinked:
    // in slices while many, the rest within one job. Throws SqlError.
    QCoro::Task<void> relinkWritten(const std::function<bool()> &cancelled);
    // Whether the file is in write-ahead-log mode, and the application's durability: what the
    // log's copies need.
    void readLogMode();
    // The log copied into the file (BackupWal::copyLogAside); nothing outside that mode.
    QCoro::Task<void> copyLogAside();

    std::shared_ptr<SqliteConnection> _application;
    std::unique_ptr<SqliteRowChanges> _written;
    std::vector<Table> _tables;
    // The customers as the key each is written with is decided (BackupIdentities), read with
    // the tables.
    std::vector<BackupLocalCustomer> _customers;
    QFuture<std::exception_ptr> _reading;
    // The file whose log is copied, empty outside the log mode, and the application's
    // `synchronous`.
    QString _logPath;
    int _synchronous = 2;
};
