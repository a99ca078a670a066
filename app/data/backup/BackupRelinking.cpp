#include "app/data/backup/BackupRelinking.h"

#include "app/data/backup/BackupAccountingRead.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/paymentrequest/PaymentRequestUtils.h"
#include "app/data/paymentrequestdetail/PaymentRequestDetailUtils.h"
#include "app/data/schema/StoredRowChanges.h"
#include "app/data/settings/SettingData.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteIdRuns.h"
#include "common/core/sql/SqliteOffThread.h"
#include "common/core/sql/SqliteRowChanges.h"
#include "common/core/sql/SqliteStatement.h"
#include "common/core/sql/SqliteTransaction.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <sqlite3.h>

#include <QCoroFuture>

#include <algorithm>
#include <optional>
#include <span>
#include <utility>

struct BackupRelinking::Table
{
    sqlRelink relink;
    // Whether the lists are told the rows written (StoredRowChanges): not for a link that no
    // list shows nor counts.
    bool told = true;
    sqlRelink::Rows rows;
    sqlRelink::Value value;
};

namespace {

// Rows read from the file per statement run: the file is let go between two runs (without the
// log mode a reader holds back every commit while it steps).
constexpr int relinkRunRows = 1024;

// Every row of `relink`'s table, in runs of rows.
sqlRelink::Rows readRelinkRows(SqliteConnection &connection, const sqlRelink &relink)
{
    sqlRelink::Rows rows;
    SqliteStatement read(connection, relink.selectText() +
                                         QStringLiteral(" WHERE [Id] >= ? ORDER BY [Id] LIMIT ?"));
    SqliteIdRuns::each(connection, read, relinkRunRows, [&read, &rows] {
        rows.push_back({read.value(0).toLongLong(), read.value(1), read.value(2)});
    });
    return rows;
}

// What was read or compared, freed on a worker thread: hundreds of thousands of values.
template <class Held> void freedElsewhere(Held &held)
{
    auto taken = std::make_shared<Held>(std::exchange(held, {}));
    QThreadPool::globalInstance()->start([taken = std::move(taken)]() mutable { taken.reset(); });
}

// Holds the watch off while the relinking's own writes run.
class OwnWrites
{
public:
    explicit OwnWrites(SqliteRowChanges &watch)
        : _watch(watch)
    {
        _watch.pause(true);
    }
    ~OwnWrites() { _watch.pause(false); }
    OwnWrites(const OwnWrites &) = delete;
    OwnWrites &operator=(const OwnWrites &) = delete;

private:
    SqliteRowChanges &_watch;
};

// Rows of a slice: as many as take four to twelve milliseconds to write, between bounds. Each
// slice is a commit, which waits for the disk for some milliseconds more: smaller slices would
// spend more time committing than writing, while the application's writes wait no longer than
// a slice and its commit.
class SliceSize
{
public:
    int rows() const { return _rows; }
    void took(qint64 nanoseconds)
    {
        if (nanoseconds < 4'000'000)
            _rows = std::min(_rows * 2, 8192);
        else if (nanoseconds > 12'000'000)
            _rows = std::max(_rows / 2, 64);
    }

private:
    int _rows = 256;
};

// Rows written between two copies of the write-ahead log into the file (BackupWal), made by the
// application's connection within a slice's job, while no other write can come: its next write
// then starts the log again from its beginning instead of making it longer by every row
// rewritten. Some megabytes of log at most, some tens of milliseconds to copy.
constexpr std::size_t rowsBetweenCopies = 4096;

// The log copied into the file, on the application's connection; nothing outside that mode,
// nor while the connection reads or writes (a job may come between two steps of a statement of
// the interface thread's). A copy that cannot be made now is no failure: the next one, or the
// backup's end, copies the log.
void copyLog(SqliteConnection &application)
{
    if (sqlite3_txn_state(application.handle(), nullptr) != SQLITE_TXN_NONE)
        return;
    try {
        application.query(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
    } catch (const std::exception &error) {
        qWarning().noquote() << "BackupRelinking (checkpoint) =>" << error.what();
    }
}

// Written rows above which the rows written meanwhile are relinked in slices before the last
// job.
constexpr qsizetype lastJobRows = 512;

} // namespace

BackupRelinking::BackupRelinking(std::shared_ptr<SqliteConnection> application)
    : _application(std::move(application))
{
    // In the order of the realignments: the customers' GUIDs, then their user files, then the
    // requests' and the lines'.
    // The user file of a customer, a request or a line shows in no list (the customer list
    // shows the accounting file's rows): every open list would read the rows again for nothing.
    _tables.push_back({CustomerUtils::idKeyRelink(), true, {}, {}});
    _tables.push_back({CustomerUtils::idFileRelink(), false, {}, {}});
    _tables.push_back({PaymentRequestUtils::idFileRelink(), false, {}, {}});
    _tables.push_back({PaymentRequestDetailUtils::idFileRelink(), false, {}, {}});
    QStringList names;
    for (const Table &table : _tables)
        names.append(table.relink.table);
    // Watched before a row is read: a row written after its read is known.
    _written = std::make_unique<SqliteRowChanges>(*_application, names);

    const QString path = _application->path();
    std::vector<Table> *tables = &_tables;
    std::vector<BackupLocalCustomer> *customers = &_customers;
    const auto readAll = [tables, customers](SqliteConnection &connection) {
        for (Table &table : *tables)
            table.rows = readRelinkRows(connection, table.relink);
        *customers = BackupIdentities::readCustomers(connection);
    };
    if (!QFileInfo(path).isFile()) {
        // A database that is not a file has no other connection: read here.
        _reading = QtFuture::makeReadyFuture<std::exception_ptr>([&] {
            try {
                readAll(*_application);
            } catch (...) {
                return std::current_exception();
            }
            return std::exception_ptr();
        }());
        return;
    }
    _reading = QtConcurrent::run([path, readAll]() -> std::exception_ptr {
        try {
            SqliteConnection connection(path, {.readOnly = true});
            readAll(connection);
        } catch (...) {
            return std::current_exception();
        }
        return {};
    });
}

BackupRelinking::~BackupRelinking()
{
    // The read writes into _tables: it must end first.
    _reading.waitForFinished();
}

QCoro::Task<void> BackupRelinking::rowsRead()
{
    const std::exception_ptr failure = co_await _reading;
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> BackupRelinking::write(const BackupAccountingRows &accounting,
                                         std::function<bool()> cancelled)
{
    co_await rowsRead();
    // The key each customer is written with, compared on a worker thread. Nothing is taken
    // from another provider's file.
    const bool anotherProvider =
        LinkedProvider::judge(setting::data->company, accounting.identities.companies).isOther();
    const BackupAccountingIdentities *read = &accounting.identities;
    const std::vector<BackupLocalCustomer> *customers = &_customers;
    QFuture<BackupIdentities> deciding = QtConcurrent::run([read, customers, anotherProvider] {
        return BackupIdentities::of(*customers, {}, *read, anotherProvider);
    });
    QFuture<void> decided(deciding);
    co_await decided;
    const BackupIdentities identities = deciding.takeResult();
    freedElsewhere(_customers);
    _tables[0].value = CustomerUtils::idKeyOf(identities.customerIdKeys);
    _tables[1].value = CustomerUtils::idFileFromCompta(accounting.customers.idFiles);
    _tables[2].value = PaymentRequestUtils::idFileFromCompta(accounting.invoices.idFiles);
    _tables[3].value = PaymentRequestDetailUtils::idFileFromCompta(accounting.invoiceLines.idFiles);
    for (Table &table : _tables) {
        if (cancelled())
            co_return;
        // Hundreds of thousands of rows compared: on a worker thread.
        const Table *compared = &table;
        QFuture<std::vector<sqlRelink::Change>> comparing = QtConcurrent::run(
            [compared] { return compared->relink.changes(compared->rows, compared->value); });
        // Awaited without its result, then taken: not copied on this thread.
        QFuture<void> compare(comparing);
        co_await compare;
        std::vector<sqlRelink::Change> changes = comparing.takeResult();
        freedElsewhere(table.rows);
        co_await writeInSlices(table, changes, cancelled);
        freedElsewhere(changes);
    }
    if (!cancelled())
        co_await relinkWritten(cancelled);
}

QCoro::Task<void> BackupRelinking::writeInSlices(const Table &table,
                                                 const std::vector<sqlRelink::Change> &changes,
                                                 const std::function<bool()> &cancelled)
{
    SliceSize size;
    std::size_t sinceCopy = 0;
    for (std::size_t from = 0; from < changes.size() && !cancelled();) {
        const std::size_t count = std::min<std::size_t>(size.rows(), changes.size() - from);
        const std::span<const sqlRelink::Change> slice(changes.data() + from, count);
        SqliteConnection *application = _application.get();
        SqliteRowChanges *watch = _written.get();
        const sqlRelink *relink = &table.relink;
        const bool told = table.told;
        qint64 took = 0;
        sinceCopy += count;
        const bool copy = sinceCopy >= rowsBetweenCopies;
        std::function<void()> job = [application, watch, relink, told, slice, copy, &took] {
            const OwnWrites own(*watch);
            std::optional<StoredRowChanges::NotTold> notTold;
            if (!told)
                notTold.emplace();
            // The rows are timed without the commit, which waits for the disk whatever their
            // number: sized by it, slices would shrink to a few rows, each another commit.
            std::optional<SqliteTransaction> transaction;
            if (!application->inTransaction())
                transaction.emplace(*application);
            QElapsedTimer clock;
            clock.start();
            relink->writeChanges(slice, application);
            took = clock.nsecsElapsed();
            if (transaction)
                transaction->commit();
            if (copy)
                copyLog(*application);
        };
        co_await SqliteOffThread::run(*_application, std::move(job));
        size.took(took);
        from += count;
        if (copy)
            sinceCopy = 0;
    }
}

QCoro::Task<void> BackupRelinking::relinkWritten(const std::function<bool()> &cancelled)
{
    SqliteConnection *application = _application.get();
    SqliteRowChanges *watch = _written.get();
    // Relinks the rows of `ids` of every relink of `table`, read again within the job.
    const auto relinkRows = [application, watch, this](const QString &name,
                                                       const QList<qint64> &ids) {
        const OwnWrites own(*watch);
        for (const Table &table : _tables) {
            if (table.relink.table != name)
                continue;
            std::optional<StoredRowChanges::NotTold> notTold;
            if (!table.told)
                notTold.emplace();
            const sqlRelink::Rows rows = table.relink.readRows(ids, application);
            const std::vector<sqlRelink::Change> changes = table.relink.changes(rows, table.value);
            table.relink.writeChanges(changes, application);
        }
    };
    QStringList names;
    for (const Table &table : _tables) {
        if (!names.contains(table.relink.table))
            names.append(table.relink.table);
    }
    // While many, in slices, the application writing on meanwhile.
    for (int round = 0; round < 4 && !cancelled(); ++round) {
        qsizetype pending = 0;
        for (const QString &name : names)
            pending += _written->pending(name);
        if (pending <= lastJobRows)
            break;
        for (const QString &name : names) {
            const QList<qint64> ids = _written->take(name);
            for (qsizetype from = 0; from < ids.size() && !cancelled(); from += lastJobRows) {
                const QList<qint64> slice = ids.mid(from, lastJobRows);
                std::function<void()> job = [&relinkRows, name, slice] { relinkRows(name, slice); };
                co_await SqliteOffThread::run(*_application, std::move(job));
            }
        }
    }
    if (cancelled())
        co_return;
    // The last: no write of the application comes between its reads and its writes.
    // The log copied into the file with it: the backup's readers, which take their state
    // next, then find the rewritten rows in the file.
    std::function<void()> last = [&relinkRows, &names, watch, application] {
        for (const QString &name : names)
            relinkRows(name, watch->take(name));
        copyLog(*application);
    };
    co_await SqliteOffThread::run(*_application, std::move(last));
}
