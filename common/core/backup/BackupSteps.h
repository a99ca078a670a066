#pragma once

// The private side of DataBackupControler, for the controllers' own sources: what a backup or
// a restore holds while it runs and the steps, over any data set, that build the backup text
// and read a backup back.

#include "common/core/backup/BackupDocument.h"
#include "common/core/backup/BackupPacer.h"
#include "common/core/backup/BackupRowText.h"
#include "common/core/backup/BackupSnapshot.h"
#include "common/core/backup/BackupTableText.h"
#include "common/core/backup/BackupWal.h"
#include "common/core/backup/DataBackupControler.h"
#include "common/core/records/sqlFillSteps.h"
#include "common/core/records/sqlModelHelper.h"
#include "common/core/sql/RowJsonText.h"
#include "common/core/sql/SqliteHeld.h"
#include "common/core/sql/SqliteOffThread.h"
#include "common/core/sql/SqliteStatement.h"
#include "common/core/sql/sqlite.h"

#include <QFuture>
#include <QString>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroTask>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class BackupSteps
{
public:
    explicit BackupSteps(DataBackupControler &controler);
    ~BackupSteps();

    BackupSteps(const BackupSteps &) = delete;
    BackupSteps &operator=(const BackupSteps &) = delete;

    // The backup text being built (after textBefore's pieces), or the text to restore, encoded
    // in UTF-8 as the file holds it (half the memory of the text's characters, and written
    // without a conversion); released when a backup ends.
    QByteArray jsonText;
    // The backup text's pieces written before jsonText, in order: the rows the workers wrote
    // are kept as they made them instead of being copied into one array.
    std::vector<QByteArray> textBefore;
    // The bytes of the backup text built so far (textBefore and jsonText).
    qsizetype textSize() const;
    BackupPacer pacer;
    // The decoded text that restore() was handed or decoded, until it ends.
    std::shared_ptr<BackupDocument> document;

    // Rows per slice of the exports and imports.
    static constexpr int sliceRows = 64;

    // ---- The own database read at one moment

    // The file in write-ahead-log mode for the backup's length (BackupWal), so that its
    // readers keep one state without holding back the application's writes.
    QCoro::Task<void> enterWal();
    // The moment every read of the backup sees from now on: the snapshot's connections, their
    // state held when the file is in write-ahead-log mode or nothing may write it. None for a
    // database that is not a file: its rows are then read through the application's
    // connection. Throws SqlError.
    QCoro::Task<void> takeSnapshot();
    const std::shared_ptr<BackupSnapshot> &snapshot() const { return _snapshot; }
    // The snapshot's connections closed; the data sets read the application's connection
    // again.
    void closeSnapshot();
    // The snapshot closed, and the log the application wrote meanwhile copied into the file
    // and emptied (BackupWal::emptyLog). Never throws.
    QCoro::Task<void> endSnapshot();
    // The snapshot closed and the file back to its rollback journal. Never throws.
    QCoro::Task<void> endReading();
    // `set` reads the snapshot from now on (its fills, the rows of its table), through the
    // interface thread's connection of it, until closeSnapshot(); nothing without a snapshot.
    void readSnapshot(sqlDataSetBase &set);
    // Gives `set` the id and GUID pairs of its table, read on a worker thread from the
    // snapshot (or here, without one), and no rows: a family with a backup row shape is
    // written straight from its table, so only the links to its rows are needed beforehand.
    // Throws SqlError.
    template <class DataSet> QCoro::Task<void> readKeys(DataSet &set);
    // The rows of `table` in the snapshot, counted on a worker thread. Throws SqlError.
    QCoro::Task<qsizetype> countRows(QString table);

    // ---- The backup text

    // Fills `set` with its id and GUID pairs (its fill with createKeyGuidList) in slices of
    // rows, the event loop running between them; with `columns`, only those columns of its
    // rows (sqlFillSteps). Throws SqlError.
    template <class DataSet> QCoro::Task<void> fillInSlices(DataSet &set, QStringList columns = {});
    // Starts writing the `rows` rows of `set`'s table on the snapshot's workers
    // (BackupTableText), for appendMember. None for a family without a backup row shape,
    // without a snapshot, for a select with an order of its own, or rows whose writer cannot
    // be made: such rows are written by appendMember on this thread. The links its rows write
    // must not change until appendMember has ended. Throws SqlError.
    template <class DataSet>
    std::shared_ptr<BackupTableText> startTableText(DataSet &set, qsizetype rows);
    // Appends the backup member of `set` ("name": [rows]) to jsonText, slice by slice, each
    // row written straight into the text: the rows of a family with a backup row shape
    // (backupRowShape()) from its table's statement (BackupRowText, or through the model for
    // a row it does not write), the others from the loaded rows; with `started`, the rows are
    // those its workers write. False when the build was cancelled (the member is then left
    // unfinished). Throws BackupError when a row cannot be written, SqlError when the table
    // cannot be read.
    template <class DataSet>
    QCoro::Task<bool> appendMember(DataSet &set, std::shared_ptr<BackupTableText> started = {});
    // The bytes the `rows` rows of `set` will take in the text, from the mean of its first rows
    // (0 when it has none, or when they cannot be written: appendMember then says why).
    template <class DataSet> static qsizetype estimatedBytes(DataSet &set, qsizetype rows);
    // Gives jsonText room for `bytes` more (with a margin), so that the text is never moved
    // while it is built: moving hundreds of megabytes is a long stall of the interface thread.
    void reserveText(qsizetype bytes);
    // The running table texts stop at their next run.
    void cancel();

    // ---- The restore

    // Reads the elements `rows` into `set` (its fromJson) in slices, each slice written on a
    // worker thread holding the main connection, the rows reported to the gauge after it; a
    // failing row ends the import (the restore's transaction then undoes every row). Returns
    // the rows written (rows the data set skips are not counted). Throws BackupError.
    template <class DataSet> QCoro::Task<int> importMember(DataSet &set, BackupRows rows);

    // ---- Letting go

    // Takes the rows and the id/GUID pairs out of `set` into `held`, to be freed elsewhere.
    template <class DataSet>
    static void takeLoaded(DataSet &set, std::vector<std::shared_ptr<void>> &held);

private:
    template <class DataSet> QCoro::Task<bool> appendTableMember(DataSet &set);
    // appendMember of the rows `text` writes: the interface thread waits for them, then
    // appends their pieces and writes the rows they left through the model.
    template <class DataSet>
    QCoro::Task<bool> appendWrittenMember(DataSet &set, BackupTableText &text);
    // What `text`'s workers made, once they have all ended; the gauge follows their rows
    // meanwhile. A damaged file they met is reported as the own connection's
    // (OwnDatabaseDamage) before their failure is thrown.
    QCoro::Task<std::vector<BackupTableText::Written>> tableTextWritten(BackupTableText &text);
    // Appends `piece` to the text after jsonText, without copying it.
    void appendTextPiece(QByteArray piece);
    // The opening of a member, `"name": [`, appended to jsonText.
    void openMember(const QString &jsonName);
    // The closing "]" of a member, unless the build was cancelled. False when it was.
    bool closeMember();
    // The failure of a row of member `jsonName`, in the user's words (the cause logged).
    BackupError rowsNotWritten(const QString &jsonName, const std::exception &error) const;
    // Why row `row` (from 1) of member `member` could not be restored, as the user reads it:
    // the database's refusal in the words of OutsideFailure (a full disk is no fault of the
    // file's row), else the file's row that cannot be read, named as such.
    QString importFailure(const std::exception_ptr &failure, std::size_t row,
                          const QString &member) const;
    // The pairs of `table` read through `connection` and indexed.
    static linkPrimaryKeyGuidList pairsOf(SqliteConnection &connection, const QString &table);
    // `pairs` indexed on a worker thread (hundreds of thousands of pairs take a while).
    static QCoro::Task<linkPrimaryKeyGuidList> indexedPairs(QList<linkPrimaryKeyGuid> pairs);
    // The pairs of `table` from the snapshot, read and indexed on one of its workers.
    QCoro::Task<linkPrimaryKeyGuidList> snapshotPairs(QString table);
    // The backup row of the current row of `statement`, through the model of `set`: appended
    // with its separator unless the row is blank. True when a row was appended.
    template <class DataSet>
    static bool appendThroughModel(QByteArray &text, DataSet &set, const SqliteStatement &statement,
                                   const std::vector<sqlJsonLink> &links, bool separated);
    // The table's lowest and highest ids in the snapshot.
    std::pair<qint64, qint64> idBounds(const QString &table) const;

    DataBackupControler &_controler;
    std::unique_ptr<BackupWal> _wal;
    std::shared_ptr<BackupSnapshot> _snapshot;
    // The table texts being written, for a cancel.
    std::vector<std::weak_ptr<BackupTableText>> _running;
    // The data sets that read the snapshot.
    std::vector<sqlDataSetBase *> _reading;
};

template <class DataSet> QCoro::Task<void> BackupSteps::readKeys(DataSet &set)
{
    set.setFilledRows({});
    if (_snapshot)
        set.keyGuidList = co_await snapshotPairs(set.tableName());
    else
        set.keyGuidList = pairsOf(sqlFillConnection(set), set.tableName());
}

template <class DataSet>
QCoro::Task<void> BackupSteps::fillInSlices(DataSet &set, QStringList columns)
{
    using Steps = sqlFillSteps<DataSet>;
    Steps fill(set, Steps::KeyPairs::kept, columns);
    while (fill.step(sliceRows))
        co_await pacer.pace();
    set.keyGuidList = co_await indexedPairs(fill.takeKeyPairs());
}

template <class DataSet>
bool BackupSteps::appendThroughModel(QByteArray &text, DataSet &set,
                                     const SqliteStatement &statement,
                                     const std::vector<sqlJsonLink> &links, bool separated)
{
    const auto row = set.fromMap(statement.row());
    if (set.isBlank(row))
        return false;
    if (separated)
        text += QByteArrayView(", ");
    RowJsonText::append(text, set.toJsonRow(row, links));
    return true;
}

template <class DataSet> QCoro::Task<bool> BackupSteps::appendTableMember(DataSet &set)
{
    using Model = std::decay_t<decltype(set.fromMap(RowMap()))>;
    openMember(set.jsonName());
    const std::vector<sqlJsonLink> links = set.jsonLinks();
    SqliteStatement statement(sqlFillConnection(set), sqlFillSelect(set));
    statement.bindAll(set.commandArguments());
    std::optional<BackupRowText> direct =
        BackupRowText::of<Model, sqlModelHelper<Model>>(statement, set.backupRowShape());
    int read = 0;
    int written = 0;
    for (bool more = true; more;) {
        if (_controler.isCancelled())
            co_return false;
        // The connection held for the slice: its calls, many per row, then cost no lock each.
        const SqliteHeld held(sqlite3_db_handle(statement.handle()));
        for (int slice = 0; slice < sliceRows && (more = statement.step()); ++slice) {
            try {
                const qsizetype before = jsonText.size();
                if (written > 0)
                    jsonText += QByteArrayView(", ");
                if (direct && direct->append(jsonText, statement.handle())) {
                    ++written;
                } else {
                    jsonText.truncate(before);
                    if (appendThroughModel(jsonText, set, statement, links, written > 0))
                        ++written;
                }
            } catch (const std::exception &error) {
                throw rowsNotWritten(set.jsonName(), error);
            }
            if (set.onProgress)
                set.onProgress(++read);
        }
        co_await pacer.pace();
    }
    co_return closeMember();
}

template <class DataSet>
QCoro::Task<bool> BackupSteps::appendMember(DataSet &set, std::shared_ptr<BackupTableText> started)
{
    if (started)
        co_return co_await appendWrittenMember(set, *started);
    if constexpr (requires { set.backupRowShape(); })
        co_return co_await appendTableMember(set);
    openMember(set.jsonName());
    const std::vector<sqlJsonLink> links = set.jsonLinks();
    int written = 0;
    for (int from = 0; from < set.length(); from += sliceRows) {
        if (_controler.isCancelled())
            co_return false;
        try {
            for (int index = from; index < std::min(from + sliceRows, set.length()); ++index) {
                const auto &row = set.rows()[index];
                if (!set.isBlank(row)) {
                    if (written++ > 0)
                        jsonText += QByteArrayView(", ");
                    // Straight into the UTF-8 text: no text of its own per row.
                    RowJsonText::append(jsonText, set.toJsonRow(row, links));
                }
                if (set.onProgress)
                    set.onProgress(index + 1);
            }
        } catch (const std::exception &error) {
            throw rowsNotWritten(set.jsonName(), error);
        }
        co_await pacer.pace();
    }
    co_return closeMember();
}

template <class DataSet>
std::shared_ptr<BackupTableText> BackupSteps::startTableText(DataSet &set, qsizetype rows)
{
    if constexpr (requires { set.backupRowShape(); }) {
        using Model = std::decay_t<decltype(set.fromMap(RowMap()))>;
        // The workers read the snapshot's connections, in id order: the order of a select that
        // sets none.
        if (!_snapshot || set.orderBy)
            return {};
        const QString id = u'[' + set.tableName() + QStringLiteral("].[Id]");
        const QString range = id + QStringLiteral(" >= ? AND ") + id + QStringLiteral(" <= ?");
        const QString filter = set.filter.isEmpty() ? range : u'(' + set.filter + ") AND " + range;
        const QString select = set.getCommand(set.defaultFilters, filter, false, set.tableOnly) +
                               QStringLiteral(" ORDER BY ") + id + QStringLiteral(" LIMIT ?");
        const SqliteStatement probe(*_snapshot->own(), select);
        std::optional<BackupRowText> writer =
            BackupRowText::of<Model, sqlModelHelper<Model>>(probe, set.backupRowShape());
        if (!writer)
            return {};
        const auto [first, last] = idBounds(set.tableName());
        auto text = std::make_shared<BackupTableText>(
            BackupTableText::Source{.snapshot = _snapshot,
                                    .select = select,
                                    .arguments = set.commandArguments(),
                                    .writer = std::move(*writer)},
            BackupTableText::ranges(first, last, rows, BackupSnapshot::workers().maxThreadCount()));
        _running.push_back(text);
        if (_controler.isCancelled())
            text->cancel();
        return text;
    }
    return {};
}

template <class DataSet>
QCoro::Task<bool> BackupSteps::appendWrittenMember(DataSet &set, BackupTableText &text)
{
    openMember(set.jsonName());
    std::vector<BackupTableText::Written> ranges = co_await tableTextWritten(text);
    const std::vector<sqlJsonLink> links = set.jsonLinks();
    const BackupTableText::Source &source = text.source();
    std::optional<SqliteStatement> oddRow;
    bool separated = false;
    for (BackupTableText::Written &range : ranges) {
        for (std::size_t index = 0; index < range.pieces.size() && !_controler.isCancelled();
             ++index) {
            if (!range.pieces[index].isEmpty()) {
                if (separated)
                    jsonText += QByteArrayView(", ");
                appendTextPiece(std::move(range.pieces[index]));
                separated = true;
            }
            if (index == range.oddIds.size())
                continue;
            // A row the workers left: read again alone, from the same moment, and written
            // through the model.
            if (!oddRow) {
                oddRow.emplace(sqlFillConnection(set), source.select);
                oddRow->bindAll(source.arguments + QVariantList{0, 0, 1});
            }
            const qint64 id = range.oddIds[index];
            oddRow->bind(int(source.arguments.size()) + 1, id);
            oddRow->bind(int(source.arguments.size()) + 2, id);
            try {
                if (oddRow->step() && appendThroughModel(jsonText, set, *oddRow, links, separated))
                    separated = true;
            } catch (const std::exception &error) {
                throw rowsNotWritten(set.jsonName(), error);
            }
            oddRow->reset();
            co_await pacer.pace();
        }
    }
    co_return closeMember();
}

template <class DataSet>
void BackupSteps::takeLoaded(DataSet &set, std::vector<std::shared_ptr<void>> &held)
{
    using Rows = std::remove_cvref_t<decltype(set.rows())>;
    held.push_back(std::make_shared<Rows>(std::move(set.rows())));
    held.push_back(std::make_shared<linkPrimaryKeyGuidList>(std::exchange(set.keyGuidList, {})));
    set.setRows({});
}

template <class DataSet> qsizetype BackupSteps::estimatedBytes(DataSet &set, qsizetype rows)
{
    if constexpr (requires { set.backupRowShape(); }) {
        // Written from its table: its first rows written apart.
        using Model = std::decay_t<decltype(set.fromMap(RowMap()))>;
        const std::vector<sqlJsonLink> links = set.jsonLinks();
        QByteArray sample;
        int sampled = 0;
        try {
            SqliteStatement statement(sqlFillConnection(set), sqlFillSelect(set));
            statement.bindAll(set.commandArguments());
            std::optional<BackupRowText> direct =
                BackupRowText::of<Model, sqlModelHelper<Model>>(statement, set.backupRowShape());
            while (sampled < sliceRows && statement.step()) {
                if ((direct && direct->append(sample, statement.handle())) ||
                    appendThroughModel(sample, set, statement, links, false))
                    ++sampled;
            }
        } catch (const std::exception &) {
            return 0;
        }
        return sampled > 0 ? (sample.size() / sampled + 2) * rows : 0;
    }
    const std::vector<sqlJsonLink> links = set.jsonLinks();
    QByteArray sample;
    int sampled = 0;
    try {
        for (int index = 0; index < set.length() && sampled < sliceRows; ++index) {
            const auto &row = set.rows()[index];
            if (set.isBlank(row))
                continue;
            RowJsonText::append(sample, set.toJsonRow(row, links));
            ++sampled;
        }
    } catch (const std::exception &) {
        return 0;
    }
    // Each row is followed by ", " but the last.
    return sampled > 0 ? (sample.size() / sampled + 2) * rows : 0;
}

template <class DataSet> QCoro::Task<int> BackupSteps::importMember(DataSet &set, BackupRows rows)
{
    // The data set's row callback moves the gauge: it stays on this thread, called after each
    // slice, never from the worker.
    struct CallbackAside
    {
        DataSet &set;
        std::function<void(int)> callback = std::exchange(set.onProgress, {});
        ~CallbackAside() { set.onProgress = std::move(callback); }
    } aside{set};
    SqliteConnection &connection = sqlite::connection(set.sqlitedatabase.get());
    int count = 0;
    const std::size_t size = rows.size();
    for (std::size_t from = 0; from < size; from += sliceRows) {
        // Cancelled by the user: what is written so far is undone with the transaction.
        if (_controler.isCancelled())
            throw BackupError(_controler.texts.restoreCancelled.toStdString());
        const std::size_t to = std::min(size, from + sliceRows);
        sqlJsonImport read;
        // Named before the await (GCC 12 mishandles a lambda made inside an awaited
        // expression).
        std::function<void()> write = [&set, &rows, &read, from, to] {
            nlohmann::ordered_json slice = nlohmann::ordered_json::array();
            for (std::size_t index = from; index < to; ++index)
                slice.push_back(rows.take(index));
            read = set.fromJson(slice);
        };
        co_await SqliteOffThread::run(connection, std::move(write));
        for (int row = 0; row < read.count + read.skipped; ++row)
            _controler.incProgress();
        if (!read.complete)
            throw BackupError(
                importFailure(read.failure, from + read.count + read.skipped + 1, set.jsonName())
                    .toStdString());
        count += read.count;
    }
    co_return count;
}
