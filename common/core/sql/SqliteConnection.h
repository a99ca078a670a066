#pragma once

#include "common/core/sql/RowMap.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_mutex;
struct sqlite3_stmt;

struct SqliteOpenOptions
{
    bool readOnly = false;
    // Create the file when it does not exist (ignored when `readOnly`).
    bool create = true;
    // How long a statement waits for a lock held by another process before SQLITE_BUSY.
    int busyTimeoutMs = 5000;
    // How long SQLite may work on one statement before it is interrupted; zero: no limit.
    // See SqliteConnection::setStatementDeadline.
    std::chrono::milliseconds statementDeadline{0};
    // The largest string or blob a statement may read or make, in bytes; zero: SQLite's own
    // limit. A larger one ends the statement at once with SQLITE_TOOBIG instead of copying it.
    int lengthLimit = 0;
    // For a file another program made, which may have been crafted: the functions named in its
    // schema (views, triggers, generated columns) run only when they are harmless, and the
    // defensive mode keeps statements from changing the schema or the file's inner structure.
    bool untrustedSchema = false;
};

// One open SQLite database file. Closing happens in the destructor; statements and
// transactions made on the connection must not outlive it. Used from one thread.
//
// Every failure throws SqlError (code, SQLite's message, statement text; never values).
//
// Statement deadline: a connection may bound the time SQLite works on one statement (a file
// that is not what it claims could hold a view that never ends). The time counted is the time
// spent inside SQLite's steps of one run of the statement, from its first step to its end or
// reset, so a statement left half-read costs nothing while it waits. SQLite's progress handler
// checks it every few thousand virtual-machine instructions; past it, the statement ends with
// SqlError SQLITE_INTERRUPT and the connection stays usable for the next statement.
class SqliteConnection
{
public:
    // Opens `path` (UTF-8 file name) with extended result codes and the busy timeout set.
    explicit SqliteConnection(const QString &path, const SqliteOpenOptions &options = {});
    ~SqliteConnection();

    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    // A shared connection: data sets keep the connection they were given alive.
    static std::shared_ptr<SqliteConnection> open(const QString &path,
                                                  const SqliteOpenOptions &options = {});

    const QString &path() const { return _path; }
    sqlite3 *handle() const { return _db; }

    // The rowid of the last successful INSERT on this connection.
    qint64 lastInsertRowId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE on this connection.
    int changes() const;
    // True while a transaction is open (BEGIN run, not yet committed or rolled back).
    bool inTransaction() const;

    // What moves whenever a row of the database is written, by this connection (its rows
    // changed so far, a write undone since counted too) or by another (SQLite's data version):
    // equal marks taken at two moments mean no row was written in between. Throws SqlError.
    struct WriteMark
    {
        qint64 ownChanges = 0;
        qint64 dataVersion = 0;
        bool operator==(const WriteMark &) const = default;
    };
    WriteMark writeMark();
    // SQLite's data version: it changes at every commit of another connection to the file (its
    // own commits leave it as it is), seen at the first statement of a transaction. Throws
    // SqlError.
    qint64 dataVersion();

    // How long a statement waits for a lock held by another connection before SQLITE_BUSY; zero
    // for not at all. Takes effect from the next statement.
    void setBusyTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds busyTimeout() const { return _busyTimeout; }

    // The longest time SQLite may work on one run of a statement of this connection; zero (the
    // default) for no limit. Takes effect from the next step.
    void setStatementDeadline(std::chrono::milliseconds deadline);
    std::chrono::milliseconds statementDeadline() const { return _statementDeadline; }
    // Ends the statement that SQLite is working on as soon as it checks (SqlError
    // SQLITE_INTERRUPT); nothing when none runs. The one member that may be called from
    // another thread while this connection is in use.
    void interrupt();
    // While `flag` is set (not null), every statement of this connection ends with SqlError
    // SQLITE_INTERRUPT at SQLite's next progress check once *flag is true, another thread
    // raising it: unlike interrupt(), it also ends a statement that starts after it was
    // raised. The flag must outlive its use here; null removes it.
    void setCancelFlag(const std::atomic<bool> *flag);

    // The process is ending: from now on every statement that a thread other than the caller's
    // runs, on any connection, ends at SQLite's next progress check with SqlError
    // SQLITE_INTERRUPT, so that the reads of worker threads stop instead of being waited for.
    // The caller's thread goes on as before. Never undone.
    static void endStatementsOfOtherThreads();

    // Runs every statement of `sql` in turn, without arguments (schema scripts, VACUUM).
    void executeScript(const QString &sql);
    // Runs one statement with `arguments` bound to its "?" placeholders, in order; returns
    // the number of rows changed.
    int execute(const QString &sql, const QVariantList &arguments = {});
    // Runs one statement with `arguments` bound and returns every result row.
    QList<RowMap> query(const QString &sql, const QVariantList &arguments = {});
    // The same, handing each row to `onRow` as it is stepped, so a large result is never held
    // whole. The map passed is only valid during the call.
    void query(const QString &sql, const QVariantList &arguments,
               const std::function<void(const RowMap &)> &onRow);

    // Holds this connection's writes for a piece of work that runs as several jobs of
    // SqliteOffThread inside one transaction (a restore): until releaseWrites(), a statement
    // that would write, run on this connection anywhere but inside such a job, is refused with
    // WritesHeldError carrying `reason` (the French text for the user) before SQLite runs it,
    // instead of joining the work's transaction and being undone with it. Reads go on.
    void holdWrites(const QString &reason);
    void releaseWrites();
    // True when a write run here now would be refused (held, and not inside a job).
    bool writesHeldHere() const;
    // The text such a write is refused with; "" when it would not be.
    QString writesHeldReason() const;
    // Throws WritesHeldError when `statement` would write and writes are held here.
    void refuseWriteWhileHeld(sqlite3_stmt *statement, const QString &sql) const;

    // Marks the calling thread as running a job of SqliteOffThread on `connection` for as long
    // as it lives: the statements it runs are the job's, never held.
    class InJob
    {
    public:
        explicit InJob(const SqliteConnection &connection);
        ~InJob();
        InJob(const InJob &) = delete;
        InJob &operator=(const InJob &) = delete;

    private:
        const SqliteConnection *_previous;
    };

    // What is told of the rows written through this connection: `onRow` for each row a
    // statement inserts, updates or deletes (SQLite's update hook: the table as named in the
    // schema, the rowid), `onEmptied` for a table a statement emptied whole without telling
    // its rows (a DELETE without a condition, which SQLite carries out by clearing the table;
    // told once the statement has run), `onEnd` when a write transaction ended, committed or
    // rolled back. All are called on the writing thread, `onRow` while its statement runs,
    // `onEmptied` and `onEnd` once the step that did it returned: a reader `onEnd` wakes on
    // another thread does not wait for the commit's writes to the disk. They must not use the
    // connection, nor add or remove an observer. Any may be empty.
    struct WriteObserver
    {
        std::function<void(const char *table, qint64 rowId)> onRow;
        std::function<void(const char *table)> onEmptied;
        std::function<void()> onEnd;
    };
    // Tells `observer` from now on; gives the key that removes it. Any thread; waits for a
    // statement or a job of SqliteOffThread running on the connection to end.
    int addWriteObserver(WriteObserver observer);
    void removeWriteObserver(int key);

    // Made by the statements' code around SQLite's prepare: learns, through SQLite's
    // authorizer, the table a DELETE statement removes rows from (empty for other statements,
    // and for SQLite's own tables).
    class Preparing
    {
    public:
        Preparing();
        ~Preparing();
        Preparing(const Preparing &) = delete;
        Preparing &operator=(const Preparing &) = delete;

        const QByteArray &deletedTable() const { return _deletedTable; }

    private:
        QByteArray _deletedTable;
        QByteArray *_previous;
    };
    // Made by the statements' code around each step. Of a statement that deletes from
    // `deletedTable` (Preparing; nothing for an empty name): once the step has ended the
    // statement, rows it deleted without SQLite telling any of them mean the table was
    // cleared whole, which the observers are told (onEmptied); it holds the connection's
    // SQLite mutex meanwhile, so that what it compares is that statement's. Of any statement:
    // once the step returned, the end of a transaction it committed or rolled back is told
    // (onEnd).
    class StepRun
    {
    public:
        StepRun(SqliteConnection &connection, const QByteArray &deletedTable);
        ~StepRun();
        StepRun(const StepRun &) = delete;
        StepRun &operator=(const StepRun &) = delete;

        // The step's result code.
        void ended(int result);

    private:
        SqliteConnection &_connection;
        const QByteArray &_table;
        sqlite3_mutex *_mutex = nullptr;
        quint64 _toldBefore = 0;
    };

    // Throws SqlError with SQLite's current message for `code` on this connection.
    [[noreturn]] void throwError(int code, const QString &statement = {}) const;

    // Called on the failing call's thread, before its SqlError is thrown, whenever a call of
    // this connection finds the file damaged (SQLITE_CORRUPT, SQLITE_NOTADB). Set once, before
    // the connection is used.
    void setOnDamage(std::function<void()> onDamage) { _onDamage = std::move(onDamage); }

    // One call into SQLite on behalf of a statement run that has already worked `spent`:
    // while the connection has a deadline, arms it for the rest of the run while the call
    // lasts and adds the call's time to `spent` when it ends. Made by SqliteStatement::step
    // and executeScript around sqlite3_step.
    class Work
    {
    public:
        Work(SqliteConnection &connection, std::chrono::nanoseconds &spent);
        ~Work();
        Work(const Work &) = delete;
        Work &operator=(const Work &) = delete;

    private:
        SqliteConnection &_connection;
        std::chrono::nanoseconds &_spent;
        bool _timed;
        std::chrono::steady_clock::time_point _start;
    };

private:
    static int onProgress(void *connection);
    // SQLite's update, commit and rollback hooks, installed while an observer is added.
    static void onRowWritten(void *connection, int operation, const char *database,
                             const char *table, long long rowId);
    static int onCommit(void *connection);
    static void onRollback(void *connection);
    void tellEnd();
    void tellEmptied(const char *table);
    // SQLite's authorizer, installed at open: allows everything, and notes what Preparing asks.
    static int onAuthorize(void *connection, int action, const char *first, const char *second,
                           const char *database, const char *trigger);
    // The busy handler: another try in a millisecond, until the busy timeout has passed.
    static int onBusy(void *connection, int tries);
    // The progress handler, installed while there is a deadline or a cancel flag.
    void installProgressHandler();

    sqlite3 *_db = nullptr;
    QString _path;
    std::chrono::milliseconds _statementDeadline{0};
    std::chrono::milliseconds _busyTimeout{0};
    // When the current wait for a lock began.
    std::chrono::steady_clock::time_point _busySince;
    // When the running step passes its deadline (steady-clock nanoseconds); 0 while none runs
    // or without a deadline. Read by the progress handler.
    std::atomic<std::int64_t> _workDeadline{0};
    // The progress handler ended the last step for its deadline (makes the error say so).
    bool _deadlinePassed = false;
    std::atomic<const std::atomic<bool> *> _cancelFlag{nullptr};
    std::function<void()> _onDamage;
    std::atomic<bool> _writesHeld{false};
    struct WriteObservers;
    std::unique_ptr<WriteObservers> _writeObservers;
    // Rows SQLite's update hook told, while it is installed (StepRun compares them).
    std::atomic<quint64> _rowsTold{0};
    // A transaction ended within a step (SQLite's commit and rollback hooks, which run before
    // the commit is written): told once the step returned (StepRun).
    std::atomic<bool> _endDue{false};
    QString _heldReason;
};
