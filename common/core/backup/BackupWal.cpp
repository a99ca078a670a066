#include "common/core/backup/BackupWal.h"

#include "common/core/sql/RowMap.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqliteConnection.h"

#include <QDebug>
#include <QFileInfo>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <sqlite3.h>

#include <chrono>
#include <exception>
#include <thread>

namespace {

// How long the switch back waits for another connection's lock, on the interface thread: a
// frame at most. The backup's own connections are closed by then.
constexpr std::chrono::milliseconds leaveWait{10};
// How long the switch to the log waits for the application's transactions under way (a save
// takes a few milliseconds), on a thread of its own.
constexpr std::chrono::milliseconds enterWait{1000};

QVariant pragma(SqliteConnection &connection, const QString &text)
{
    const QList<RowMap> rows = connection.query(QStringLiteral("PRAGMA ") + text);
    return rows.isEmpty() ? QVariant() : rows.first().valueAt(0);
}

bool isWal(const QVariant &mode)
{
    return mode.toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
}

// What the switch to the log found and did, on its own connection.
struct Switched
{
    bool active = false;
    QString before;
};

// The file at `path` switched to the log by a connection of its own, as durable as the
// application's (`synchronous`): another connection waits for the application's transaction
// under way through the file's locks, where a job on the application's connection could come
// between two of its statements. The application's connection follows the file's mode at its
// next transaction.
Switched switchToWal(const QString &path, int synchronous)
{
    Switched switched;
    const auto until = std::chrono::steady_clock::now() + enterWait;
    try {
        SqliteConnection connection(path,
                                    {.create = false, .busyTimeoutMs = int(enterWait.count())});
        pragma(connection, QStringLiteral("synchronous = ") + QString::number(synchronous));
        const QVariant before = pragma(connection, QStringLiteral("journal_mode"));
        // The application's file keeps its log (OwnDatabaseJournal): nothing to switch, nor
        // to switch back.
        switched.before = before.toString().toUpper();
        switched.active = isWal(before);
        while (!switched.active) {
            try {
                switched.active = isWal(pragma(connection, QStringLiteral("journal_mode = WAL")));
                break;
            } catch (const SqlError &error) {
                // A write of the application begun while this connection read the header: SQLite
                // gives up at once rather than wait on each other. Tried again once it is
                // written.
                if ((error.code() & 0xff) != SQLITE_BUSY ||
                    std::chrono::steady_clock::now() >= until)
                    throw;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        if (!switched.active)
            qWarning() << "BackupWal::enter => the file keeps its rollback journal";
    } catch (const std::exception &error) {
        qWarning().noquote() << "BackupWal::enter =>" << error.what();
    }
    return switched;
}

// The log copied into the file by a connection of its own, the application writing on
// meanwhile: as far as it can be without waiting; with `empty`, then the rest and the log
// emptied (freeing the log's space is work for the system), which keeps a write of the
// application waiting a moment at most.
void copyLog(const QString &path, int synchronous, bool empty)
{
    try {
        SqliteConnection copier(path, {.create = false, .busyTimeoutMs = 250});
        pragma(copier, QStringLiteral("synchronous = ") + QString::number(synchronous));
        pragma(copier, QStringLiteral("wal_checkpoint(PASSIVE)"));
        if (empty)
            pragma(copier, QStringLiteral("wal_checkpoint(TRUNCATE)"));
    } catch (const std::exception &error) {
        qWarning().noquote() << "BackupWal (checkpoint) =>" << error.what();
    }
}

} // namespace

BackupWal::BackupWal(std::shared_ptr<SqliteConnection> own)
    : _own(std::move(own))
{
}

BackupWal::~BackupWal()
{
    // leave() is awaited by the backup whatever becomes of it; a window left open regardless
    // is closed here, on the connection's thread.
    if (!_active || !_own)
        return;
    try {
        pragma(*_own,
               QStringLiteral("wal_autocheckpoint = ") + QString::number(_autoCheckpointBefore));
    } catch (const std::exception &) {
    }
    if (!isWal(_journalBefore))
        leaveLeftOver(*_own);
}

QCoro::Task<std::unique_ptr<BackupWal>> BackupWal::enter(std::shared_ptr<SqliteConnection> own)
{
    std::unique_ptr<BackupWal> wal(new BackupWal(own));
    if (!own || !QFileInfo(own->path()).isFile())
        co_return wal;
    try {
        // A file found damaged is no longer written, not even its header; nothing else
        // writes it then, so its readers see one state anyway.
        if (sqlite3_db_readonly(own->handle(), "main") != 0 ||
            pragma(*own, QStringLiteral("query_only")).toInt() != 0)
            co_return wal;
        wal->_synchronous = pragma(*own, QStringLiteral("synchronous")).toInt();
    } catch (const std::exception &error) {
        qWarning().noquote() << "BackupWal::enter =>" << error.what();
        co_return wal;
    }
    // Made before the await (GCC 12 mishandles a lambda made inside an awaited expression).
    QFuture<Switched> switching = QtConcurrent::run(&switchToWal, own->path(), wal->_synchronous);
    const Switched switched = co_await switching;
    if (!switched.active)
        co_return wal;
    wal->_journalBefore = switched.before;
    wal->_active = true;
    try {
        // No write of the application copies the log into the file on the interface thread
        // while the backup runs (the log holds what it wrote, the relinking's rows too).
        wal->_autoCheckpointBefore = pragma(*own, QStringLiteral("wal_autocheckpoint")).toInt();
        pragma(*own, QStringLiteral("wal_autocheckpoint = 0"));
    } catch (const std::exception &error) {
        qWarning().noquote() << "BackupWal::enter =>" << error.what();
    }
    co_return wal;
}

QCoro::Task<void> BackupWal::leave()
{
    if (!_active)
        co_return;
    _active = false;
    QFuture<void> copied = QtConcurrent::run(&copyLog, _own->path(), _synchronous, true);
    co_await copied;
    // On the interface thread, between two of its events: no transaction of the application
    // is under way (the switch cannot happen inside one), and little is left to copy.
    SqliteConnection &own = *_own;
    const std::chrono::milliseconds wait = own.busyTimeout();
    own.setBusyTimeout(leaveWait);
    try {
        pragma(own,
               QStringLiteral("wal_autocheckpoint = ") + QString::number(_autoCheckpointBefore));
        // A file that kept its log before the backup keeps it.
        const bool switchBack = !isWal(_journalBefore);
        if (switchBack && own.inTransaction())
            qWarning() << "BackupWal::leave => a transaction is open: the file stays in "
                          "write-ahead-log mode until the next backup or start";
        else if (switchBack &&
                 isWal(pragma(own, QStringLiteral("journal_mode = ") + _journalBefore)))
            qWarning() << "BackupWal::leave => the file stays in write-ahead-log mode";
    } catch (const std::exception &error) {
        qWarning().noquote() << "BackupWal::leave =>" << error.what();
    }
    own.setBusyTimeout(wait);
}

QCoro::Task<void> BackupWal::emptyLog()
{
    if (!_active)
        co_return;
    QFuture<void> copied = QtConcurrent::run(&copyLog, _own->path(), _synchronous, true);
    co_await copied;
}

QCoro::Task<void> BackupWal::copyLogAside(QString path, int synchronous)
{
    QFuture<void> copied = QtConcurrent::run(&copyLog, path, synchronous, false);
    co_await copied;
}

void BackupWal::leaveLeftOver(SqliteConnection &own)
{
    const std::chrono::milliseconds wait = own.busyTimeout();
    own.setBusyTimeout(leaveWait);
    try {
        if (isWal(pragma(own, QStringLiteral("journal_mode"))))
            pragma(own, QStringLiteral("journal_mode = DELETE"));
    } catch (const std::exception &error) {
        qWarning().noquote() << "BackupWal::leaveLeftOver =>" << error.what();
    }
    own.setBusyTimeout(wait);
}
