#pragma once

#include <QCoroTask>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

class QThreadPool;
class SqliteConnection;

// The own database as it stood at one moment, for the readers of a backup: connections of
// their own to its file, read-only, whose read transactions all begin within one short job
// holding the application's connection, through which every write of the application goes:
// no commit falls between two of them, so they all see the same rows. The file being in
// write-ahead-log mode (BackupWal), they keep that state while the application goes on
// writing, and neither waits for the other.
//
// Without that mode a reader's transaction would hold back every commit until it ends: the
// state is then held only when nothing writes the file (a file found damaged); otherwise each
// statement sees the file as it is when it runs, and holds it only while it steps.
//
// One connection is the interface thread's (own()); the others are lent to the worker threads
// of workers(), one to each running task.
class BackupSnapshot
{
public:
    ~BackupSnapshot();
    BackupSnapshot(const BackupSnapshot &) = delete;
    BackupSnapshot &operator=(const BackupSnapshot &) = delete;

    // Opens the connections to the file of `application` (the application's connection) off the
    // interface thread, one per worker of workers() and one for own(), and begins their read
    // transactions in one job holding `application` when `holdOneState`. Throws SqlError when
    // the file cannot be opened.
    static QCoro::Task<std::shared_ptr<BackupSnapshot>>
    take(std::shared_ptr<SqliteConnection> application, bool holdOneState);

    // The threads that read the snapshot: one core fewer than the machine has, left to the
    // interface thread and the window system.
    static QThreadPool &workers();

    // All the connections see one state of the file.
    bool holdsOneState() const { return _holdsOneState; }
    // The interface thread's connection.
    const std::shared_ptr<SqliteConnection> &own() const { return _own; }

    // A connection lent to the calling worker thread while the lease lives.
    class Lease
    {
    public:
        Lease(Lease &&other) noexcept;
        ~Lease();
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;
        Lease &operator=(Lease &&) = delete;

        SqliteConnection &connection() const { return *_connection; }

    private:
        friend class BackupSnapshot;
        Lease(BackupSnapshot *snapshot, std::shared_ptr<SqliteConnection> connection);

        BackupSnapshot *_snapshot;
        std::shared_ptr<SqliteConnection> _connection;
    };
    // A free worker connection, waiting for one when every one is lent (a task of workers()
    // always finds one: there are as many as threads). The snapshot must outlive the lease.
    Lease lend();
    // Closes every connection not lent (all of them once the readers have ended), whoever
    // still holds the snapshot: a finished task may let go of its copy a moment later.
    void close();

private:
    BackupSnapshot() = default;
    void giveBack(std::shared_ptr<SqliteConnection> connection);

    bool _holdsOneState = false;
    std::shared_ptr<SqliteConnection> _own;
    std::mutex _mutex;
    std::condition_variable _returned;
    std::vector<std::shared_ptr<SqliteConnection>> _free;
};
