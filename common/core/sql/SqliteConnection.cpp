#include "common/core/sql/SqliteConnection.h"

#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqliteHeld.h"
#include "common/core/sql/SqliteStatement.h"
#include "common/core/sql/SqliteTableDigest.h"
#include "common/core/sql/SqliteWrittenNumbers.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// SQLite counts every allocation of every connection under one process-wide mutex unless told
// otherwise; reads running on several threads at once then queue on it (four connections
// reading a large file in parallel ran no faster than one). Nothing here reads those counts
// (sqlite3_memory_used, heap limits, sqlite3_status). The setting only takes before the
// library is initialised, so it is made while the program starts, ahead of any open.
const bool allocationCountsOff = [] {
    return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
}();

} // namespace

struct SqliteConnection::WriteObservers
{
    std::mutex mutex;
    int nextKey = 0;
    std::map<int, WriteObserver> observers;
};

SqliteConnection::SqliteConnection(const QString &path, const SqliteOpenOptions &options)
    : _path(path)
    , _writeObservers(std::make_unique<WriteObservers>())
{
    int flags = options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (!options.readOnly && options.create)
        flags |= SQLITE_OPEN_CREATE;
    const int result = sqlite3_open_v2(path.toUtf8().constData(), &_db, flags, nullptr);
    if (result != SQLITE_OK) {
        // SQLite hands out a handle even on failure, only to carry the message.
        const QString message = _db ? QString::fromUtf8(sqlite3_errmsg(_db))
                                    : QString::fromUtf8(sqlite3_errstr(result));
        sqlite3_close_v2(_db);
        _db = nullptr;
        throw SqlError(result, message + QStringLiteral(": ") + path);
    }
    sqlite3_extended_result_codes(_db, 1);
    setBusyTimeout(std::chrono::milliseconds(options.busyTimeoutMs));
    if (options.lengthLimit > 0)
        sqlite3_limit(_db, SQLITE_LIMIT_LENGTH, options.lengthLimit);
    if (options.untrustedSchema) {
        sqlite3_db_config(_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    }
    setStatementDeadline(options.statementDeadline);
    sqlite3_set_authorizer(_db, &SqliteConnection::onAuthorize, this);
    // Amounts another program stored as text are read by these, on every file alike.
    SqliteWrittenNumbers::install(_db);
    // What a table holds, in one value: a file written by another program is read again only
    // where it changed.
    SqliteTableDigest::install(_db);
}

SqliteConnection::~SqliteConnection()
{
    // No hook may reach this object once it is gone.
    sqlite3_update_hook(_db, nullptr, nullptr);
    sqlite3_commit_hook(_db, nullptr, nullptr);
    sqlite3_rollback_hook(_db, nullptr, nullptr);
    sqlite3_set_authorizer(_db, nullptr, nullptr);
    // close_v2 defers the close while statements are alive instead of failing.
    sqlite3_close_v2(_db);
}

std::shared_ptr<SqliteConnection> SqliteConnection::open(const QString &path,
                                                         const SqliteOpenOptions &options)
{
    return std::make_shared<SqliteConnection>(path, options);
}

qint64 SqliteConnection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(_db);
}

int SqliteConnection::changes() const
{
    return sqlite3_changes(_db);
}

bool SqliteConnection::inTransaction() const
{
    return sqlite3_get_autocommit(_db) == 0;
}

namespace {

// Virtual-machine instructions between two deadline checks: a check costs one clock read, a
// few thousand instructions some microseconds.
constexpr int progressPeriod = 4000;

std::int64_t steadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Raised once the process ends (endStatementsOfOtherThreads): the statements of every thread
// but the one that raised it end at SQLite's next check.
std::atomic<bool> processEnding{false};
std::thread::id endingThread;

} // namespace

SqliteConnection::WriteMark SqliteConnection::writeMark()
{
    return {sqlite3_total_changes64(_db), dataVersion()};
}

qint64 SqliteConnection::dataVersion()
{
    SqliteStatement version(*this, QStringLiteral("PRAGMA data_version"));
    version.step();
    return version.value(0).toLongLong();
}

void SqliteConnection::setBusyTimeout(std::chrono::milliseconds timeout)
{
    _busyTimeout = std::max(timeout, std::chrono::milliseconds(0));
    if (_busyTimeout.count() > 0)
        sqlite3_busy_handler(_db, &SqliteConnection::onBusy, this);
    else
        sqlite3_busy_handler(_db, nullptr, nullptr);
}

void SqliteConnection::setStatementDeadline(std::chrono::milliseconds deadline)
{
    _statementDeadline = deadline.count() > 0 ? deadline : std::chrono::milliseconds(0);
    installProgressHandler();
}

int SqliteConnection::onBusy(void *connection, int tries)
{
    // SQLite's own wait sleeps longer and longer between tries (up to 100 ms), so a lock held
    // for a few milliseconds, by another connection of this program reading a run of rows, could
    // keep the caller waiting several times as long: tried again every millisecond until the busy
    // timeout has passed.
    auto *self = static_cast<SqliteConnection *>(connection);
    const auto now = std::chrono::steady_clock::now();
    if (tries == 0)
        self->_busySince = now;
    if (now - self->_busySince >= self->_busyTimeout)
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

void SqliteConnection::installProgressHandler()
{
    // Always there: the end of the process may stop any statement of a worker thread. Without
    // a deadline or a cancel flag a check costs two loads.
    sqlite3_progress_handler(_db, progressPeriod, &SqliteConnection::onProgress, this);
}

void SqliteConnection::endStatementsOfOtherThreads()
{
    endingThread = std::this_thread::get_id();
    processEnding.store(true, std::memory_order_release);
}

void SqliteConnection::interrupt()
{
    sqlite3_interrupt(_db);
}

void SqliteConnection::setCancelFlag(const std::atomic<bool> *flag)
{
    _cancelFlag = flag;
    installProgressHandler();
}

int SqliteConnection::onProgress(void *connection)
{
    auto *self = static_cast<SqliteConnection *>(connection);
    if (processEnding.load(std::memory_order_acquire) && std::this_thread::get_id() != endingThread)
        return 1;
    if (const std::atomic<bool> *cancel = self->_cancelFlag.load(std::memory_order_relaxed);
        cancel && cancel->load(std::memory_order_relaxed))
        return 1;
    const std::int64_t deadline = self->_workDeadline.load(std::memory_order_relaxed);
    if (deadline == 0 || steadyNow() < deadline)
        return 0;
    self->_deadlinePassed = true;
    return 1;
}

SqliteConnection::Work::Work(SqliteConnection &connection, std::chrono::nanoseconds &spent)
    : _connection(connection)
    , _spent(spent)
    , _timed(connection._statementDeadline.count() > 0)
{
    _connection._deadlinePassed = false;
    // Without a deadline nothing is measured: no clock read per row.
    if (!_timed)
        return;
    _start = std::chrono::steady_clock::now();
    const std::chrono::nanoseconds left = _connection._statementDeadline - _spent;
    // A run already past its deadline is stopped at the first check.
    _connection._workDeadline.store(steadyNow() + std::max<std::int64_t>(left.count(), 1),
                                    std::memory_order_relaxed);
}

SqliteConnection::Work::~Work()
{
    if (!_timed)
        return;
    _connection._workDeadline.store(0, std::memory_order_relaxed);
    _spent += std::chrono::steady_clock::now() - _start;
}

namespace {

// The connection whose job of SqliteOffThread the calling thread runs; null outside any.
thread_local const SqliteConnection *sqliteJobConnection = nullptr;

} // namespace

SqliteConnection::InJob::InJob(const SqliteConnection &connection)
    : _previous(std::exchange(sqliteJobConnection, &connection))
{
}

SqliteConnection::InJob::~InJob()
{
    sqliteJobConnection = _previous;
}

void SqliteConnection::holdWrites(const QString &reason)
{
    _heldReason = reason;
    _writesHeld = true;
}

void SqliteConnection::releaseWrites()
{
    _writesHeld = false;
}

bool SqliteConnection::writesHeldHere() const
{
    return _writesHeld.load(std::memory_order_relaxed) && sqliteJobConnection != this;
}

QString SqliteConnection::writesHeldReason() const
{
    return writesHeldHere() ? _heldReason : QString();
}

void SqliteConnection::refuseWriteWhileHeld(sqlite3_stmt *statement, const QString &sql) const
{
    if (statement && writesHeldHere() && !sqlite3_stmt_readonly(statement))
        throw WritesHeldError(_heldReason, sql, _path);
}

void SqliteConnection::executeScript(const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    const char *cursor = text.constData();
    const char *const end = cursor + text.size();
    while (cursor < end) {
        sqlite3_stmt *statement = nullptr;
        const char *tail = nullptr;
        QByteArray deletedTable;
        int result = SQLITE_OK;
        {
            const Preparing preparing;
            result = sqlite3_prepare_v2(_db, cursor, int(end - cursor), &statement, &tail);
            deletedTable = preparing.deletedTable();
        }
        const QString statementText =
            QString::fromUtf8(cursor, tail ? tail - cursor : end - cursor);
        if (result != SQLITE_OK)
            throwError(result, statementText.trimmed());
        if (statement) {
            try {
                refuseWriteWhileHeld(statement, statementText.trimmed());
            } catch (...) {
                sqlite3_finalize(statement);
                throw;
            }
            std::chrono::nanoseconds spent{0};
            do {
                StepRun run(*this, deletedTable);
                {
                    const Work work(*this, spent);
                    result = sqlite3_step(statement);
                }
                run.ended(result);
            } while (result == SQLITE_ROW);
            sqlite3_finalize(statement);
            if (result != SQLITE_DONE)
                throwError(result, statementText.trimmed());
        }
        if (!tail || tail == cursor)
            break;
        cursor = tail;
    }
}

int SqliteConnection::execute(const QString &sql, const QVariantList &arguments)
{
    SqliteStatement statement(*this, sql);
    statement.bindAll(arguments);
    while (statement.step()) {
    }
    return changes();
}

QList<RowMap> SqliteConnection::query(const QString &sql, const QVariantList &arguments)
{
    SqliteStatement statement(*this, sql);
    statement.bindAll(arguments);
    QList<RowMap> rows;
    while (statement.step())
        rows.append(statement.row());
    return rows;
}

void SqliteConnection::query(const QString &sql, const QVariantList &arguments,
                             const std::function<void(const RowMap &)> &onRow)
{
    SqliteStatement statement(*this, sql);
    statement.bindAll(arguments);
    RowMap row;
    while (statement.step()) {
        statement.readRow(row);
        onRow(row);
    }
}

void SqliteConnection::throwError(int code, const QString &statement) const
{
    // The connection's message belongs to its last failing call; fall back to the code's.
    const int lastCode = sqlite3_extended_errcode(_db);
    const int reported = (lastCode & 0xff) == (code & 0xff) ? lastCode : code;
    QString message = (lastCode & 0xff) == (code & 0xff) ? QString::fromUtf8(sqlite3_errmsg(_db))
                                                         : QString::fromUtf8(sqlite3_errstr(code));
    if ((code & 0xff) == SQLITE_INTERRUPT && _deadlinePassed)
        message = QStringLiteral("interrupted: the statement ran past its deadline of %1 ms")
                      .arg(_statementDeadline.count());
    if (_onDamage && ((code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB))
        _onDamage();
    throw SqlError(reported, message, statement, _path);
}

int SqliteConnection::addWriteObserver(WriteObserver observer)
{
    // SQLite's mutex before the observers': the order in which its hooks, called while a
    // statement holds SQLite's, take them. The other order deadlocks with a writer on another
    // thread.
    const SqliteHeld held(_db);
    const std::lock_guard lock(_writeObservers->mutex);
    const int key = _writeObservers->nextKey++;
    if (_writeObservers->observers.empty()) {
        sqlite3_update_hook(_db, &SqliteConnection::onRowWritten, this);
        sqlite3_commit_hook(_db, &SqliteConnection::onCommit, this);
        sqlite3_rollback_hook(_db, &SqliteConnection::onRollback, this);
    }
    _writeObservers->observers.emplace(key, std::move(observer));
    return key;
}

void SqliteConnection::removeWriteObserver(int key)
{
    const SqliteHeld held(_db);
    const std::lock_guard lock(_writeObservers->mutex);
    if (_writeObservers->observers.erase(key) == 0 || !_writeObservers->observers.empty())
        return;
    sqlite3_update_hook(_db, nullptr, nullptr);
    sqlite3_commit_hook(_db, nullptr, nullptr);
    sqlite3_rollback_hook(_db, nullptr, nullptr);
}

void SqliteConnection::onRowWritten(void *connection, int, const char *database, const char *table,
                                    long long rowId)
{
    // Attached databases (a backup's or a restore's own files) are not this file's rows.
    if (qstrcmp(database, "main") != 0)
        return;
    auto *self = static_cast<SqliteConnection *>(connection);
    self->_rowsTold.fetch_add(1, std::memory_order_relaxed);
    WriteObservers &written = *self->_writeObservers;
    const std::lock_guard lock(written.mutex);
    for (const auto &[key, observer] : written.observers) {
        if (observer.onRow)
            observer.onRow(table, rowId);
    }
}

int SqliteConnection::onCommit(void *connection)
{
    static_cast<SqliteConnection *>(connection)->_endDue = true;
    // Zero: the commit goes on.
    return 0;
}

void SqliteConnection::onRollback(void *connection)
{
    static_cast<SqliteConnection *>(connection)->_endDue = true;
}

void SqliteConnection::tellEnd()
{
    const std::lock_guard lock(_writeObservers->mutex);
    for (const auto &[key, observer] : _writeObservers->observers) {
        if (observer.onEnd)
            observer.onEnd();
    }
}

void SqliteConnection::tellEmptied(const char *table)
{
    const std::lock_guard lock(_writeObservers->mutex);
    for (const auto &[key, observer] : _writeObservers->observers) {
        if (observer.onEmptied)
            observer.onEmptied(table);
    }
}

namespace {

// Where the statement being prepared on this thread notes the table it deletes from; null
// outside SqliteConnection::Preparing.
thread_local QByteArray *preparingDeletedTable = nullptr;

} // namespace

int SqliteConnection::onAuthorize(void *, int action, const char *first, const char *,
                                  const char *database, const char *trigger)
{
    // The statement's own DELETE, not one of a trigger's; SQLite's own tables (its schema,
    // its counters) are never cleared by one.
    if (action == SQLITE_DELETE && !trigger && preparingDeletedTable && first &&
        qstrcmp(database, "main") == 0 && qstrnicmp(first, "sqlite_", 7) != 0)
        *preparingDeletedTable = first;
    return SQLITE_OK;
}

SqliteConnection::Preparing::Preparing()
    : _previous(std::exchange(preparingDeletedTable, &_deletedTable))
{
}

SqliteConnection::Preparing::~Preparing()
{
    preparingDeletedTable = _previous;
}

SqliteConnection::StepRun::StepRun(SqliteConnection &connection, const QByteArray &deletedTable)
    : _connection(connection)
    , _table(deletedTable)
{
    if (_table.isEmpty())
        return;
    _mutex = sqlite3_db_mutex(_connection._db);
    sqlite3_mutex_enter(_mutex);
    _toldBefore = _connection._rowsTold.load(std::memory_order_relaxed);
}

SqliteConnection::StepRun::~StepRun()
{
    if (!_table.isEmpty())
        sqlite3_mutex_leave(_mutex);
    if (_connection._endDue.exchange(false))
        _connection.tellEnd();
}

void SqliteConnection::StepRun::ended(int result)
{
    // A DELETE that goes row by row tells each row through the update hook; one that cleared
    // the whole table told none of the rows it counts as changed.
    if (_table.isEmpty() || result != SQLITE_DONE || sqlite3_changes64(_connection._db) == 0 ||
        _connection._rowsTold.load(std::memory_order_relaxed) != _toldBefore)
        return;
    // Outside a transaction SQLite committed within the step: its end is told after this.
    _connection.tellEmptied(_table.constData());
}
