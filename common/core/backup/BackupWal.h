#pragma once

#include <QString>

#include <QCoroTask>

#include <memory>

class SqliteConnection;

// The own database in write-ahead-log mode for the length of a backup. In that mode a reader
// keeps the state of the file its transaction began on while the application goes on writing,
// and neither waits for the other; with the rollback journal a reader holds back every commit
// until it ends. The application's file keeps the log from its start on (OwnDatabaseJournal):
// then nothing is switched, and the file keeps its log afterwards. A file that kept its
// rollback journal (one the start could not switch) gets it back once the backup ends.
//
// The switch to the log is made off the interface thread by a connection of its own, which
// waits through the file's locks for a transaction of the application under way. The switch
// back can only be made by the last connection to the file, the application's: on the
// interface thread, between two of its events (never inside one of its transactions), once a
// connection of its own has copied the log into the file and emptied it, so that little is left
// to do there.
class BackupWal
{
public:
    ~BackupWal();
    BackupWal(const BackupWal &) = delete;
    BackupWal &operator=(const BackupWal &) = delete;

    // Switches the file of `own`, the application's connection, to write-ahead logging. Nothing
    // is switched for a connection that may not write (a file found damaged, which nothing
    // writes any more) or whose database is not a file: active() then says so. Never throws (a
    // failure leaves the file as it was, and inactive).
    static QCoro::Task<std::unique_ptr<BackupWal>> enter(std::shared_ptr<SqliteConnection> own);
    // The file is in write-ahead-log mode: its readers keep one state.
    bool active() const { return _active; }
    // Back to the rollback journal, once every other connection to the file is closed. Never
    // throws: a file that cannot be switched back now (another connection still open) stays in
    // write-ahead-log mode until the next backup or start.
    QCoro::Task<void> leave();

    // Copies the log into the file and empties it, by a connection of its own off the
    // interface thread, once the backup's readers are closed: while they read, the writes of
    // the application are kept in the log. A write of the application waits for the emptying
    // at most (freeing the log's space is work for the system: done while the disk is not yet
    // busy with the backup file).
    QCoro::Task<void> emptyLog();

    // On the application's connection: the file goes back to its rollback journal (the log's
    // commits copied into it). Never throws.
    static void leaveLeftOver(SqliteConnection &own);

    // The log of the file at `path` copied into it as far as it can be without waiting, by a
    // connection of its own off the interface thread, as durable as `synchronous`: the
    // application's connection stays free for the interface thread meanwhile, however long the
    // disk takes. Never throws.
    static QCoro::Task<void> copyLogAside(QString path, int synchronous);

private:
    explicit BackupWal(std::shared_ptr<SqliteConnection> own);

    std::shared_ptr<SqliteConnection> _own;
    bool _active = false;
    // The journal mode the file had, given back by leave() (nothing to give back for WAL).
    QString _journalBefore;
    // The connection's automatic checkpoint (in pages): off while the backup runs, so that no
    // write of the application copies the log into the file on the interface thread.
    int _autoCheckpointBefore = 0;
    // The application's durability, for the connections of its own that write the file.
    int _synchronous = 2;
};
