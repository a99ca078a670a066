#pragma once

#include "common/core/attributes/dbobjectValues.h"
#include "common/core/attributes/dbobjectattribute.h"
#include "common/core/attributes/dbobjectclass.h"
#include "common/core/attributes/dbobjectgeneric.h"
#include "common/core/backup/BackupError.h"
#include "common/core/backup/BackupFieldRules.h"
#include "common/core/backup/BackupInfos.h"
#include "common/core/backup/BackupTexts.h"
#include "common/core/database/appDatabaseDataSet.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <vector>

class BackupDocument;
class BackupSteps;
class FileDialogService;

// One backup or restore of the program's data: loads the data sets, builds the backup text,
// asks where to write it and writes it, or wipes the attribute store and reads a backup text
// back. One controller per operation; the progress view binds its callbacks.
//
// Ownership: make it with std::make_shared. A running backup or restore keeps its controller
// alive until it ends, so the flow that started it may drop its reference once the progress
// dialog has closed (a cancelled backup stops at its next slice; a cancelled restore is rolled
// back at its next slice). dispose() unbinds the callbacks.
//
// One state: a backup reads the own database as it stood at one moment (BackupSnapshot, the
// file in write-ahead-log mode meanwhile: BackupWal), whatever the application writes while
// it runs: every row of every table of that moment, each link to a row of it.
//
// Responsiveness: nothing the backup does holds the application's connection for longer than a
// short job; the rows are read and written into the text by worker threads, the interface
// thread following them (the gauge, each written row reported) and running its event loop in
// between (BackupPacer). Decoding a backup text runs on a worker thread; a text decoded by the
// file check is handed over as its BackupDocument and not decoded again. The wipe and each slice
// of restored rows run on a worker thread holding the connection (SqliteOffThread).
//
// A restore is all or nothing (RestoreTransaction): from the wipe to the last row it is one
// transaction, committed only when every row was written; a failure, a kill or a power cut
// leaves the own database as it was before the restore began.
//
// Errors: a failing step ends the operation with false and its reason in lastError(), also
// written to the debug output; nothing throws out of backup() and restore().
class DataBackupControler : public std::enable_shared_from_this<DataBackupControler>
{
public:
    DataBackupControler();
    virtual ~DataBackupControler();

    DataBackupControler(const DataBackupControler &) = delete;
    DataBackupControler &operator=(const DataBackupControler &) = delete;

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
    // The words of the failures of the operation's own steps.
    BackupTexts texts;

    // Rows handled so far, and expected.
    int progressCount() const { return _progressCount; }
    int progressTotal() const { return _progressTotal; }
    // The bytes of the backup text built so far.
    qsizetype textSize() const;
    // By the progress view when the user cancels or it is removed: a backup stops building
    // and writes nothing; a restore is rolled back at its next slice of rows.
    void cancel();
    bool isCancelled() const { return _cancelled; }
    // How the last restore ended: committed, or rolled back after it began to write (a
    // restore given up before, while it waited, is neither).
    bool committed() const { return _committed; }
    bool rolledBack() const { return _rolledBack; }
    // Why the last backup or restore failed; "" when it succeeded or was cancelled.
    const QString &lastError() const { return _lastError; }

    // Builds the backup text (loading the data sets first when `loadData`). False when the
    // build failed (lastError set) or was cancelled.
    virtual QCoro::Task<bool> toJson(bool loadData = false);
    // Writes the restored members of the document restore() decoded into the database,
    // inside the restore's transaction. False when it failed (lastError set).
    virtual QCoro::Task<bool> fromJson();
    // Reads the own database at one moment (BackupSnapshot) and fills the attribute-store and
    // identity data sets from it with their id and GUID pairs (dbobjectgeneric has no table
    // and stays empty). Throws SqlError.
    virtual QCoro::Task<void> loadDatas();
    // Empties the data sets loadDatas filled, and the text, and lets the moment read go; what
    // they held is freed on a worker thread (freeing hundreds of thousands of rows and the text
    // at once stalls the thread that does it). The backup calls it when it ends.
    virtual void releaseLoadedRows();
    // The row count of every data set of the controller.
    virtual int lenght() const;
    // What a restore takes in each field of the records it writes back, checked in the file
    // before anything changes: the identity row's here, the application adds its own.
    virtual BackupFieldRules restoredFields() const;
    // One more row handled: progressCount + 1, then progressCallback.
    void incProgress();
    // `rows` more rows handled at once, then progressCallback.
    void advanceProgress(int rows);

    // Builds the text, asks for the file with the save dialog (`folder` first shown, `fileName`
    // proposed) and writes it atomically: an existing file is replaced only by a complete new
    // one. completedCallback gets the outcome. False when cancelled, when no file was chosen
    // and on failure (lastError set).
    QCoro::Task<bool> backup(QString fileName, QString folder);
    // A backup of this process builds its text now (reads the databases, writes the rows):
    // background work that can wait (the keeper's adoption of accounting keys) lets it go
    // first. Interface thread.
    static bool anyBuilding();
    // Decodes `text` (when not empty) and reads what the restore needs first (prepareRestore),
    // then, in one transaction, wipes the attribute store when `clearDataBase` and reads the
    // rows back (fromJson); the file is compacted after a wipe. Any failure leaves the own
    // database as it was (lastError set). completedCallback gets the outcome. A cancel gives it
    // up while it waits, and once it writes rolls it back at the next slice of rows
    // (committed() and rolledBack() say how it ended).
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
    // Tells waitingCallback.
    void tellWaiting(const QString &line);
    // The steps that build the text and read a backup back, and what they hold meanwhile
    // (BackupSteps.h).
    BackupSteps &steps() { return *_steps; }
    // Runs `step`, turning any failure into false with lastError and a debug line that starts
    // with `context`.
    QCoro::Task<bool> guarded(const char *context, std::function<QCoro::Task<bool>()> step);
    // The header for a backup built now: identity, the own database's GUID, lenght().
    void setBackupHeader();
    // progressCount := 0; progressTotal := `total`.
    void restartProgress(int total);
    // The document handed to restore(), or else the text it was given, decoded on a worker
    // thread (and kept until the restore ends). Throws BackupError when the text is refused
    // (BackupDocument::decode).
    QCoro::Task<std::shared_ptr<BackupDocument>> backupDocument();
    // Frees `held` on a worker thread.
    static void releasedOffThread(std::vector<std::shared_ptr<void>> held);

private:
    // The transaction of the restore: wipe, fromJson, commit; rolled back on any failure.
    QCoro::Task<bool> restoreAllOrNothing(bool clearDataBase);
    // Whatever the reading of the own database holds (the moment read, the log mode) let go:
    // the file back to its rollback journal.
    QCoro::Task<void> endReading();

    int _progressCount = 0;
    int _progressTotal = 0;
    bool _cancelled = false;
    bool _committed = false;
    bool _rolledBack = false;
    QString _lastError;
    std::unique_ptr<BackupSteps> _steps;
};
