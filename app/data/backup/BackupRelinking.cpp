#include "app/data/backup/BackupRelinking.h"

#include "app/data/backup/BackupAccountingRead.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/paymentrequest/PaymentRequestUtils.h"
#include "app/data/paymentrequestdetail/PaymentRequestDetailUtils.h"
#include "app/data/schema/StoredRowChanges.h"
#include "app/data/settings/SettingData.h"
#include "common/core/backup/BackupWal.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteIdRuns.h"
#include "common/core/sql/SqliteOffThread.h"
#include "common/core/sql/SqliteRowChanges.h"
#include "common/core/sql/SqliteSavepoint.h"
#include "common/core/sql/SqliteStatement.h"
#include "common/core/sql/SqliteTransaction.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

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

// A slice: rows written until its time is spent (the machine's load and the disk's reads
// count, not the rows), so that the job holds the application's connection for a few
// milliseconds, and its commit writes that many rows. Each slice is a commit, which waits for
// the disk for some milliseconds more: smaller slices would spend more time committing than
// writing, while the application's statements wait no longer than a slice and its commit.
constexpr qint64 sliceNanoseconds = 10'000'000;
constexpr std::size_t sliceMostRows = 8192;

// Rows written between two copies of the write-ahead log into the file (BackupWal), made by a
// connection of its own between two slices, while the next waits for it: the application's
// next write then starts the log again from its beginning instead of making it longer by every
// row rewritten. Some megabytes of log at most: the copy waits for the disk, never holding the
// application's connection.
constexpr std::size_t rowsBetweenCopies = 4096;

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
    // The rows and the links' values (hashes of tens of thousands of keys) freed on a worker
    // thread, not the interface thread's.
    freedElsewhere(_tables);
    freedElsewhere(_customers);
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
    readLogMode();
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
    std::size_t sinceCopy = 0;
    for (std::size_t from = 0; from < changes.size() && !cancelled();) {
        const std::span<const sqlRelink::Change> rest(changes.data() + from, changes.size() - from);
        SqliteConnection *application = _application.get();
        SqliteRowChanges *watch = _written.get();
        const sqlRelink *relink = &table.relink;
        const bool told = table.told;
        std::size_t written = 0;
        std::function<void()> job = [application, watch, relink, told, rest, &written] {
            const OwnWrites own(*watch);
            std::optional<StoredRowChanges::NotTold> notTold;
            if (!told)
                notTold.emplace();
            // Within a transaction of the interface thread's, the slice is still whole or none.
            std::optional<SqliteTransaction> transaction;
            std::optional<SqliteSavepoint> joined;
            if (application->inTransaction())
                joined.emplace(*application, QStringLiteral("BackupRelinkingSlice"));
            else
                transaction.emplace(*application);
            // Timed without the commit, which waits for the disk whatever the rows.
            QElapsedTimer clock;
            clock.start();
            const std::size_t done = relink->writeChangesWhile(
                rest.first(std::min(rest.size(), sliceMostRows)),
                [&clock] { return clock.nsecsElapsed() < sliceNanoseconds; }, application);
            if (transaction)
                transaction->commit();
            else
                joined->release();
            written = done;
        };
        co_await SqliteOffThread::run(*_application, std::move(job));
        from += written;
        sinceCopy += written;
        if (sinceCopy >= rowsBetweenCopies) {
            co_await copyLogAside();
            sinceCopy = 0;
        }
    }
}

QCoro::Task<void> BackupRelinking::copyLogAside()
{
    if (_logPath.isEmpty())
        co_return;
    co_await BackupWal::copyLogAside(_logPath, _synchronous);
}

void BackupRelinking::readLogMode()
{
    _logPath.clear();
    if (!QFileInfo(_application->path()).isFile())
        return;
    try {
        const QVariant mode =
            _application->query(QStringLiteral("PRAGMA journal_mode")).value(0).valueAt(0);
        if (mode.toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
            return;
        _synchronous =
            _application->query(QStringLiteral("PRAGMA synchronous")).value(0).valueAt(0).toInt();
        _logPath = _application->path();
    } catch (const std::exception &error) {
        qWarning().noquote() << "BackupRelinking (log mode) =>" << error.what();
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
    // The log copied into the file after it: the backup's readers, which take their state
    // next, then find the rewritten rows in the file.
    std::function<void()> last = [&relinkRows, &names, watch] {
        for (const QString &name : names)
            relinkRows(name, watch->take(name));
    };
    co_await SqliteOffThread::run(*_application, std::move(last));
    co_await copyLogAside();
}
