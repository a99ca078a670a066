#pragma once

#include "common/core/attributes/dbobjectValues.h"
#include "common/core/attributes/dbobjectattribute.h"
#include "common/core/attributes/dbobjectclass.h"
#include "common/core/attributes/dbobjectgeneric.h"
#include "common/core/backup/BackupDocument.h"
#include "common/core/backup/BackupInfos.h"
#include "common/core/backup/BackupPacer.h"
#include "common/core/backup/BackupRowText.h"
#include "common/core/backup/BackupTableText.h"
#include "common/core/database/appDatabaseDataSet.h"
#include "common/core/records/sqlFillSteps.h"
#include "common/core/records/sqlModelHelper.h"
#include "common/core/records/sqlRelink.h"
#include "common/core/sql/RowJsonText.h"
#include "common/core/sql/SqliteHeld.h"
#include "common/core/sql/SqliteOffThread.h"
#include "common/core/sql/SqliteStatement.h"
#include "common/core/sql/sqlite.h"

#include <QDebug>
#include <QFileInfo>
#include <QFuture>
#include <QString>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroTask>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

class FileDialogService;

// Thrown inside a backup or restore step that cannot go on; its text is shown to the user as
// the reason of the failure.
class BackupError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One backup or restore of the program's data: loads the data sets, builds the backup text,
// asks where to write it and writes it, or wipes the attribute store and reads a backup text
// back. One controller per operation; the progress view binds its callbacks.
//
// Ownership: make it with std::make_shared. A running backup or restore keeps its controller
// alive until it ends, so the flow that started it may drop its reference once the progress
// dialog has closed (a cancelled backup stops at its next slice; a cancelled restore is rolled
// back at its next slice). dispose() unbinds the callbacks.
//
// Responsiveness: the backup runs on the UI thread in short slices (BackupPacer); each written
// or read row advances the progress and calls progressCallback, and the event loop runs
// between slices. The rows of the large tables are written by worker threads meanwhile
// (startTableText, BackupTableText), the gauge following them. Decoding a backup text runs on a
// worker thread; a text decoded by the file check is handed over as its BackupDocument and not
// decoded again. SQLite work that cannot be cut into rows (the relinking before a backup, the wipe)
// and each slice of restored rows run on a worker thread holding the connection (SqliteOffThread)
// while the interface thread waits for them.
//
// A restore is all or nothing (RestoreTransaction): from the wipe to the last row it is one
// transaction, committed only when every row was written; a failure, a kill or a power cut
// leaves the own database as it was before the restore began.
//
// Errors: a failing step ends the operation with false and its reason in `lastError`, also
// written to the debug output; nothing throws out of backup() and restore().
class DataBackupControler : public std::enable_shared_from_this<DataBackupControler>
{
public:
    DataBackupControler();
    virtual ~DataBackupControler();

    DataBackupControler(const DataBackupControler &) = delete;
    DataBackupControler &operator=(const DataBackupControler &) = delete;

    int progressCount = 0;
    int progressTotal = 0;
    // The backup text being built (after textBefore's pieces), or the text to restore, encoded
    // in UTF-8 as the file holds it (half the memory of the text's characters, and written
    // without a conversion); released when a backup ends.
    QByteArray jsonText;
    // The backup text's pieces written before jsonText, in order: the rows the workers wrote
    // are kept as they made them instead of being copied into one array.
    std::vector<QByteArray> textBefore;
    // The bytes of the backup text built so far (textBefore and jsonText).
    qsizetype textSize() const;
    // Told (progressCount, progressTotal) after each row handled.
    std::function<void(int, int)> progressCallback;
    // Told (success, written path) when backup() or restore() ends; the path is "" for a
    // restore and for a backup that wrote nothing.
    std::function<void(bool, const QString &)> completedCallback;
    // Told a line, in French, while the operation waits for something outside it (the
    // accounting program's file), and "" once it no longer waits.
    std::function<void(const QString &)> waitingCallback;
    BackupInfos backupInfos;

    dbobjectclassDataSet dbobjectclass;
    dbobjectattributeDataSet dbobjectattribute;
    dbobjectdoubleDataSet dbobjectdouble;
    dbobjectintDataSet dbobjectint;
    dbobjectboolDataSet dbobjectbool;
    dbobjectstringDataSet dbobjectstring;
    dbobjectdatetimeDataSet dbobjectdatetime;
    dbobjectgenericDataSet dbobjectgeneric;
    appDatabaseDataSet appdatabase;

    // Set by the progress view when the user cancels or it is removed: a backup stops building
    // and writes nothing; a restore is rolled back at its next slice of rows.
    bool cancelled = false;
    // How the last restore ended: committed, or rolled back after it began to write (a
    // restore given up before, while it waited, is neither).
    bool committed = false;
    bool rolledBack = false;
    // Whatever the caller hands in to be held until restore() ends, whatever becomes of the
    // dialog that started it: the application's claim that keeps its other writers out of the
    // restore's transaction (a statement run meanwhile would join it, and go if it is undone).
    std::shared_ptr<void> heldWhileRestoring;

    // The application written into the header: title, alias and version number.
    QString appTitle;
    QString appAlias;
    double appVersion = 0;
    // The save-file dialog that backup() opens; it must outlive the operation.
    FileDialogService *fileDialogs = nullptr;
    // Why the last backup or restore failed; "" when it succeeded or was cancelled.
    QString lastError;

    // Builds the backup text into textBefore and jsonText (loading the data sets first when
    // `loadData`). False when the build failed (lastError set) or was cancelled.
    virtual QCoro::Task<bool> toJson(bool loadData = false);
    // Writes the restored members of the document restore() decoded (or of jsonText) into
    // the database, inside the restore's transaction. False when it failed (lastError set).
    virtual QCoro::Task<bool> fromJson();
    // Fills the attribute-store and identity data sets with their id and GUID pairs
    // (dbobjectgeneric has no table and stays empty). Throws SqlError.
    virtual QCoro::Task<void> loadDatas();
    // Empties the data sets loadDatas filled, and the text; what they held is freed on a
    // worker thread (releasedOffThread): freeing hundreds of thousands of rows and the text
    // at once stalls the thread that does it. The backup calls it when it ends.
    virtual void releaseLoadedRows();
    // The row count of every data set of the controller.
    virtual int lenght() const;
    // One more row handled: progressCount + 1, then progressCallback.
    void incProgress();
    // `rows` more rows handled at once, then progressCallback.
    void advanceProgress(int rows);

    // Builds the text, asks for the file with the save dialog (`folder` first shown, `fileName`
    // proposed) and writes it atomically: an existing file is replaced only by a complete new
    // one. completedCallback gets the outcome. False when cancelled, when no file was chosen
    // and on failure (lastError set).
    QCoro::Task<bool> backup(QString fileName, QString folder);
    // Decodes `text` (jsonText when empty) and reads what the restore needs first
    // (prepareRestore), then, in one transaction, wipes the attribute store when
    // `clearDataBase` and reads the rows back (fromJson); the file is compacted after a wipe.
    // Any failure leaves the own database as it was (lastError set). completedCallback gets
    // the outcome. `cancelled` gives it up while it waits, and once it writes rolls it back
    // at the next slice of rows (committed and rolledBack say how it ended).
    QCoro::Task<bool> restore(bool clearDataBase, QString text);
    // The same for a text the file check has decoded (BackupFile::checkWithHeader): its
    // members are taken out of `document` as they are written.
    QCoro::Task<bool> restore(bool clearDataBase, std::shared_ptr<BackupDocument> document);
    // Empties the seven attribute-store tables that hold the settings (BackupNames::
    // wipedTables) and resets their counters, in one transaction, then compacts and
    // re-indexes the file. Throws SqlError; nothing is emptied when a deletion fails.
    void clearDataBase();
    // The deletions of clearDataBase, inside the caller's transaction. Throws SqlError.
    static void emptySettingTables();
    // Unbinds the callbacks: a view that is gone is never called.
    void dispose();

protected:
    // The callback every data set of the controller is made with.
    std::function<void(int)> rowCallback();
    // What a restore reads before it writes anything; false when the restore is given up
    // (nothing written, lastError empty). The base needs nothing. Throws BackupError.
    virtual QCoro::Task<bool> prepareRestore();
    // The transaction of the restore: wipe, fromJson, commit; rolled back on any failure.
    QCoro::Task<bool> restoreAllOrNothing(bool clearDataBase);
    // Tells waitingCallback.
    void tellWaiting(const QString &line);

    // Fills `set` with its id and GUID pairs (its fill with createKeyGuidList) in slices of
    // rows, the event loop running between them; with `columns`, only those columns of its
    // rows (sqlFillSteps). Throws SqlError.
    template <class DataSet> QCoro::Task<void> fillInSlices(DataSet &set, QStringList columns = {});
    // Gives `set` the id and GUID pairs of its table, read in slices, and no rows: a family
    // with a backup row shape is written straight from its table (appendMember), so only the
    // links to its rows are needed beforehand. With `relink` (of that table), the rows it reads
    // are read in the same pass into `relinkRows`, for sqlRelink::write. Throws SqlError.
    template <class DataSet>
    QCoro::Task<void> fillKeysInSlices(DataSet &set, const sqlRelink *relink = nullptr,
                                       sqlRelink::Rows *relinkRows = nullptr);
    // Appends the backup member of `set` ("name": [rows]) to jsonText, slice by slice, each
    // row written straight into the text: the rows of a family with a backup row shape
    // (backupRowShape()) from its table's statement (BackupRowText, or through the model for
    // a row it does not write), the others from the loaded rows. False when the build was
    // cancelled (the member is then left unfinished). Throws BackupError when a row cannot be
    // written, SqlError when the table cannot be read.
    //
    // With `started` (from startTableText), the rows are those its workers write.
    template <class DataSet>
    QCoro::Task<bool> appendMember(DataSet &set, std::shared_ptr<BackupTableText> started = {});
    // Starts writing the rows of `set`'s table on worker threads (BackupTableText), for
    // appendMember. None for a family without a backup row shape, a database that is not a
    // file, a select with an order of its own, or rows whose writer cannot be made: such rows
    // are written by appendMember on this thread. The links its rows write must not change
    // until appendMember has ended. Throws SqlError.
    template <class DataSet> std::shared_ptr<BackupTableText> startTableText(DataSet &set);
    // The bytes the rows of `set` will take in the text, from the mean of its first rows
    // (0 when it has none, or when they cannot be written: appendMember then says why).
    template <class DataSet> static qsizetype estimatedBytes(DataSet &set);
    // Gives jsonText room for `bytes` more (with a margin), so that the text is never moved
    // while it is built: moving hundreds of megabytes is a long stall of the interface thread.
    void reserveText(qsizetype bytes);
    // Reads the elements `rows` into `set` (its fromJson) in slices, each slice written on a
    // worker thread holding the main connection, the rows reported to the gauge after it; a
    // failing row ends the import (the restore's transaction then undoes every row). Returns
    // the rows written (rows the data set skips are not counted). Throws BackupError.
    template <class DataSet> QCoro::Task<int> importMember(DataSet &set, BackupRows rows);

    // The document handed to restore(), or else jsonText decoded on a worker thread (and
    // kept until the restore ends). Throws BackupError when the text is refused
    // (BackupDocument::decode).
    QCoro::Task<std::shared_ptr<BackupDocument>> backupDocument();
    // progressCount := 0; progressTotal := the rows of the backup members present in
    // `document`.
    void countBackupRows(const BackupDocument &document);
    // The header for a backup built now: identity, the own database's GUID, lenght().
    void setBackupHeader();
    // Writes the backup text (textBefore's pieces, then jsonText) to `path` a slice at a
    // time, atomically (an existing file is replaced only by the whole new one). False with
    // the reason in `error` on failure.
    QCoro::Task<bool> writeJsonText(QString path, QString *error);
    // Runs `step`, turning any failure into false with lastError and a debug line that starts
    // with `context`.
    QCoro::Task<bool> guarded(const char *context, std::function<QCoro::Task<bool>()> step);

    BackupPacer pacer;
    // The decoded text that restore() was handed or decoded, until it ends.
    std::shared_ptr<BackupDocument> _document;
    // Takes the rows and the id/GUID pairs out of `set` into `held`, to be freed elsewhere.
    template <class DataSet>
    static void takeLoaded(DataSet &set, std::vector<std::shared_ptr<void>> &held);
    // Frees `held` on a worker thread.
    static void releasedOffThread(std::vector<std::shared_ptr<void>> held);

    template <class DataSet> QCoro::Task<bool> appendTableMember(DataSet &set);
    // appendMember of the rows `text` writes: the interface thread waits for them, then
    // appends their pieces and writes the rows they left through the model.
    template <class DataSet>
    QCoro::Task<bool> appendWrittenMember(DataSet &set, BackupTableText &text);
    // What `text`'s workers made, once they have all ended; the gauge follows their rows
    // meanwhile, and a cancel stops them. A damaged file they met is reported as the own
    // connection's (OwnDatabaseDamage) before their failure is thrown.
    QCoro::Task<std::vector<BackupTableText::Written>> tableTextWritten(BackupTableText &text);
    // Gives the gauge the rows the workers read since it was last told.
    void followTableText();
    // Appends `piece` to the text after jsonText, without copying it.
    void appendTextPiece(QByteArray piece);
    // The opening of a member, `"name": [`, appended to jsonText.
    void openMember(const QString &jsonName);
    // The closing "]" of a member, unless the build was cancelled. False when it was.
    bool closeMember();
    // The failure of a row of member `jsonName`, in the user's words (the cause logged).
    static BackupError rowsNotWritten(const QString &jsonName, const std::exception &error);
    // The pairs of a table, read in pieces, joined and indexed on a worker thread (hundreds of
    // thousands of pairs take a while to index).
    static QCoro::Task<linkPrimaryKeyGuidList>
    indexedPairs(std::vector<QList<linkPrimaryKeyGuid>> pieces,
                 linkPrimaryKeyGuidList::Lookups lookups = linkPrimaryKeyGuidList::Lookups::both);
    // The backup row of the current row of `statement`, through the model of `set`: appended
    // with its separator unless the row is blank. True when a row was appended.
    template <class DataSet>
    static bool appendThroughModel(QByteArray &text, DataSet &set, const SqliteStatement &statement,
                                   const std::vector<sqlJsonLink> &links, bool separated);

    // Rows per slice of the exports and imports.
    static constexpr int sliceRows = 64;
    // Why row `row` (from 1) of member `member` could not be restored, as the user reads it:
    // the database's refusal in the words of OutsideFailure (a full disk is no fault of the
    // file's row), else the file's row that cannot be read, named as such.
    static std::string importFailure(const std::exception_ptr &failure, std::size_t row,
                                     const QString &member);
    static constexpr const char *cancelledText = "la restauration a été annulée";
    // Shared by the table texts of the backup being built (startTableText).
    std::shared_ptr<BackupTableText::Shared> _tableText;
    // Of their rows, those the gauge was told.
    int _tableRowsTold = 0;
};

template <class DataSet>
QCoro::Task<void> DataBackupControler::fillInSlices(DataSet &set, QStringList columns)
{
    using Steps = sqlFillSteps<DataSet>;
    Steps fill(set, Steps::KeyPairs::kept, columns);
    while (fill.step(sliceRows))
        co_await pacer.pace();
    std::vector<QList<linkPrimaryKeyGuid>> pairs;
    pairs.push_back(fill.takeKeyPairs());
    set.keyGuidList = co_await indexedPairs(std::move(pairs));
}

template <class DataSet>
QCoro::Task<void> DataBackupControler::fillKeysInSlices(DataSet &set, const sqlRelink *relink,
                                                        sqlRelink::Rows *relinkRows)
{
    // In pieces, joined by the worker that indexes them: one list of hundreds of thousands of
    // pairs growing here would at times be copied whole into fresh memory, a long pause.
    constexpr qsizetype pieceSize = 4096;
    std::vector<QList<linkPrimaryKeyGuid>> pieces(1);
    {
        // The relink's Id, source and target first, then the GUID; or Id and GUID.
        const int keyColumn = relink ? 3 : 1;
        SqliteStatement read(sqlFillConnection(set),
                             relink ? relink->selectText(QStringLiteral("[IdKey]"))
                                    : linkPrimaryKeyGuidList::loadStatement(set.tableName()));
        for (bool more = true; more;) {
            const SqliteHeld held(sqlite3_db_handle(read.handle()));
            for (int slice = 0; slice < sliceRows && (more = read.step()); ++slice) {
                if (pieces.back().size() == pieceSize)
                    pieces.emplace_back();
                if (pieces.back().isEmpty())
                    pieces.back().reserve(pieceSize);
                pieces.back().append(linkPrimaryKeyGuid::fromStatement(read, 0, keyColumn));
                if (relink)
                    relinkRows->push_back(
                        {read.value(0).toLongLong(), read.value(1), read.value(2)});
            }
            co_await pacer.pace();
        }
    }
    set.setFilledRows({});
    set.keyGuidList =
        co_await indexedPairs(std::move(pieces), linkPrimaryKeyGuidList::Lookups::guidsOfIds);
}

template <class DataSet>
bool DataBackupControler::appendThroughModel(QByteArray &text, DataSet &set,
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

template <class DataSet> QCoro::Task<bool> DataBackupControler::appendTableMember(DataSet &set)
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
        if (cancelled)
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
QCoro::Task<bool> DataBackupControler::appendMember(DataSet &set,
                                                    std::shared_ptr<BackupTableText> started)
{
    if (started)
        co_return co_await appendWrittenMember(set, *started);
    if constexpr (requires { set.backupRowShape(); })
        co_return co_await appendTableMember(set);
    openMember(set.jsonName());
    const std::vector<sqlJsonLink> links = set.jsonLinks();
    int written = 0;
    for (int from = 0; from < set.length(); from += sliceRows) {
        if (cancelled)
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
std::shared_ptr<BackupTableText> DataBackupControler::startTableText(DataSet &set)
{
    if constexpr (requires { set.backupRowShape(); }) {
        using Model = std::decay_t<decltype(set.fromMap(RowMap()))>;
        SqliteConnection &connection = sqlFillConnection(set);
        // The workers read the same file through connections of their own, in id order: the
        // order of a select that sets none.
        if (set.orderBy || !QFileInfo(connection.path()).isFile())
            return {};
        const QString id = u'[' + set.tableName() + QStringLiteral("].[Id]");
        const QString range = id + QStringLiteral(" > ? AND ") + id + QStringLiteral(" <= ?");
        const QString filter = set.filter.isEmpty() ? range : u'(' + set.filter + ") AND " + range;
        const QString select = set.getCommand(set.defaultFilters, filter, false, set.tableOnly) +
                               QStringLiteral(" ORDER BY ") + id + QStringLiteral(" LIMIT ?");
        const SqliteStatement probe(connection, select);
        std::optional<BackupRowText> writer =
            BackupRowText::of<Model, sqlModelHelper<Model>>(probe, set.backupRowShape());
        if (!writer)
            return {};
        // The bounds of the ids from the table's index, not from its many pairs (each its own
        // select: SQLite looks up a lone MIN or MAX, it reads the table for both together).
        const QString table = u'[' + set.tableName() + u']';
        SqliteStatement bounds(connection,
                               QStringLiteral("SELECT (SELECT MIN([Id]) FROM ") + table +
                                   QStringLiteral("), (SELECT MAX([Id]) FROM ") + table + u')');
        bounds.step();
        const QVariant first = bounds.value(0);
        const QVariant last = bounds.value(1);
        if (!_tableText)
            _tableText = std::make_shared<BackupTableText::Shared>();
        return std::make_shared<BackupTableText>(
            _tableText,
            BackupTableText::Source{.path = connection.path(),
                                    .select = select,
                                    .arguments = set.commandArguments(),
                                    .writer = std::move(*writer)},
            BackupTableText::ranges(first.toLongLong(), last.toLongLong(),
                                    set.keyGuidList.items().size()));
    }
    return {};
}

template <class DataSet>
QCoro::Task<bool> DataBackupControler::appendWrittenMember(DataSet &set, BackupTableText &text)
{
    openMember(set.jsonName());
    std::vector<BackupTableText::Written> ranges = co_await tableTextWritten(text);
    const std::vector<sqlJsonLink> links = set.jsonLinks();
    const BackupTableText::Source &source = text.source();
    std::optional<SqliteStatement> oddRow;
    bool separated = false;
    for (BackupTableText::Written &range : ranges) {
        for (std::size_t index = 0; index < range.pieces.size() && !cancelled; ++index) {
            if (!range.pieces[index].isEmpty()) {
                if (separated)
                    jsonText += QByteArrayView(", ");
                appendTextPiece(std::move(range.pieces[index]));
                separated = true;
            }
            if (index == range.oddIds.size())
                continue;
            // A row the workers left: read again alone, and written through the model.
            if (!oddRow) {
                oddRow.emplace(sqlFillConnection(set), source.select);
                oddRow->bindAll(source.arguments + QVariantList{0, 0, 1});
            }
            const qint64 id = range.oddIds[index];
            oddRow->bind(int(source.arguments.size()) + 1, id - 1);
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
void DataBackupControler::takeLoaded(DataSet &set, std::vector<std::shared_ptr<void>> &held)
{
    using Rows = std::remove_cvref_t<decltype(set.rows())>;
    held.push_back(std::make_shared<Rows>(std::move(set.rows())));
    held.push_back(std::make_shared<linkPrimaryKeyGuidList>(std::exchange(set.keyGuidList, {})));
    set.setRows({});
}

template <class DataSet> qsizetype DataBackupControler::estimatedBytes(DataSet &set)
{
    if constexpr (requires { set.backupRowShape(); }) {
        // Written from its table: its first rows written apart, its rows counted by its pairs.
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
        return sampled > 0 ? (sample.size() / sampled + 2) * set.keyGuidList.items().size() : 0;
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
    return sampled > 0 ? (sample.size() / sampled + 2) * qsizetype(set.length()) : 0;
}

template <class DataSet>
QCoro::Task<int> DataBackupControler::importMember(DataSet &set, BackupRows rows)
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
        if (cancelled)
            throw BackupError(cancelledText);
        const std::size_t to = std::min(size, from + sliceRows);
        sqlJsonImport read;
        // Named before the await (GCC 12, see backupDocument()).
        std::function<void()> write = [&set, &rows, &read, from, to] {
            nlohmann::ordered_json slice = nlohmann::ordered_json::array();
            for (std::size_t index = from; index < to; ++index)
                slice.push_back(rows.take(index));
            read = set.fromJson(slice);
        };
        co_await SqliteOffThread::run(connection, std::move(write));
        for (int row = 0; row < read.count + read.skipped; ++row)
            incProgress();
        if (!read.complete)
            throw BackupError(
                importFailure(read.failure, from + read.count + read.skipped + 1, set.jsonName()));
        count += read.count;
    }
    co_return count;
}
