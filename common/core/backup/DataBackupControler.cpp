#include "common/core/backup/DataBackupControler.h"

#include "common/core/backup/BackupNames.h"
#include "common/core/backup/BackupSteps.h"
#include "common/core/backup/RestoreTransaction.h"
#include "common/core/database/OwnDatabaseDamage.h"
#include "common/core/database/appDatabaseDB.h"
#include "common/core/failures/OutsideFailure.h"
#include "common/core/platform/FileDialogService.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqliteTransaction.h"
#include "common/core/storage/PrivateFiles.h"
#include "common/core/storage/ReplacingSaveFile.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <optional>

namespace {

// What the worker thread made of a backup text.
struct DecodedBackup
{
    std::shared_ptr<BackupDocument> document;
    QString error;
};

DecodedBackup decodeBackupText(const QByteArray &text, const BackupFieldRules &rules)
{
    DecodedBackup decoded;
    decoded.document = BackupDocument::decode(text, &decoded.error, nullptr, rules);
    return decoded;
}

// Writes the backup text (`pieces` in order) to `path`, atomically (an existing file is
// replaced only by the whole new one), on the calling thread. The reason of a failure, or "".
QString writeBackupText(const std::vector<const QByteArray *> &pieces, const QString &path,
                        const QString &appAlias)
{
    // Unbuffered, as fileUtils::writeBytes, so that a failing write is seen before the commit
    // and the earlier file stays whole. A quarter of a megabyte at a time.
    constexpr qsizetype sliceBytes = 1 << 18;
    // A backup killed before its end left its fresh file beside its target, often as large as
    // the backup itself: the next one into the folder takes it away. Only the fresh files of a
    // backup's names: the folder is the user's, other programs may name theirs alike.
    const QFileInfo target(path);
    const QString chosenName = target.fileName();
    ReplacingSaveFile::removeLeftoversIn(target.absolutePath(), [&](const QString &name) {
        return name == chosenName || BackupNames::isFileName(appAlias, name);
    });
    ReplacingSaveFile file(path);
    bool ok =
        file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && PrivateFiles::keepToOwner(file);
    for (const QByteArray *text : pieces) {
        for (qsizetype from = 0; ok && from < text->size(); from += sliceBytes) {
            const qsizetype bytes = std::min(sliceBytes, text->size() - from);
            ok = file.write(text->constData() + from, bytes) == bytes;
        }
    }
    // The commit flushes the file to the disk before it replaces the earlier one.
    if (ok && file.commit())
        return {};
    // Never the toolkit's text, "Unknown error" for a short write.
    return OutsideFailure::forFailedWrite(file,
                                          QStringLiteral("DataBackupControler.writeJsonText"));
}

} // namespace

DataBackupControler::DataBackupControler()
    : dbobjectclass(rowCallback())
    , dbobjectattribute(rowCallback())
    , dbobjectdouble(rowCallback())
    , dbobjectint(rowCallback())
    , dbobjectbool(rowCallback())
    , dbobjectstring(rowCallback())
    , dbobjectdatetime(rowCallback())
    , dbobjectgeneric(rowCallback())
    , appdatabase(rowCallback())
    , _steps(std::make_unique<BackupSteps>(*this))
{
}

DataBackupControler::~DataBackupControler() = default;

std::function<void(int)> DataBackupControler::rowCallback()
{
    return [this](int) { incProgress(); };
}

void DataBackupControler::incProgress()
{
    advanceProgress(1);
}

void DataBackupControler::advanceProgress(int rows)
{
    _progressCount += rows;
    // A copy: the callback may unbind itself (its view closing) while it runs.
    if (const auto callback = progressCallback)
        callback(_progressCount, _progressTotal);
}

void DataBackupControler::restartProgress(int total)
{
    _progressCount = 0;
    _progressTotal = total;
}

qsizetype DataBackupControler::textSize() const
{
    return _steps->textSize();
}

void DataBackupControler::cancel()
{
    _cancelled = true;
    _steps->cancel();
}

int DataBackupControler::lenght() const
{
    return dbobjectclass.length() + dbobjectattribute.length() + dbobjectint.length() +
           dbobjectdouble.length() + dbobjectbool.length() + dbobjectstring.length() +
           dbobjectdatetime.length() + dbobjectgeneric.length() + appdatabase.length();
}

QCoro::Task<void> DataBackupControler::loadDatas()
{
    // Alone, the base reads its own tables at one moment; the application's controller has
    // taken the moment already, after what it writes first.
    co_await steps().enterWal();
    co_await steps().takeSnapshot();
    const std::initializer_list<sqlDataSetBase *> sets{
        &dbobjectclass, &dbobjectattribute, &dbobjectint,      &dbobjectdouble,
        &dbobjectbool,  &dbobjectstring,    &dbobjectdatetime, &appdatabase};
    for (sqlDataSetBase *set : sets)
        steps().readSnapshot(*set);
    co_await steps().fillInSlices(dbobjectclass);
    co_await steps().fillInSlices(dbobjectattribute);
    co_await steps().fillInSlices(dbobjectint);
    co_await steps().fillInSlices(dbobjectdouble);
    co_await steps().fillInSlices(dbobjectbool);
    co_await steps().fillInSlices(dbobjectstring);
    co_await steps().fillInSlices(dbobjectdatetime);
    co_await steps().fillInSlices(appdatabase);
}

void DataBackupControler::releaseLoadedRows()
{
    std::vector<std::shared_ptr<void>> held;
    BackupSteps::takeLoaded(dbobjectclass, held);
    BackupSteps::takeLoaded(dbobjectattribute, held);
    BackupSteps::takeLoaded(dbobjectint, held);
    BackupSteps::takeLoaded(dbobjectdouble, held);
    BackupSteps::takeLoaded(dbobjectbool, held);
    BackupSteps::takeLoaded(dbobjectstring, held);
    BackupSteps::takeLoaded(dbobjectdatetime, held);
    BackupSteps::takeLoaded(appdatabase, held);
    held.push_back(std::make_shared<QByteArray>(std::exchange(_steps->jsonText, {})));
    held.push_back(
        std::make_shared<std::vector<QByteArray>>(std::exchange(_steps->textBefore, {})));
    releasedOffThread(std::move(held));
}

void DataBackupControler::releasedOffThread(std::vector<std::shared_ptr<void>> held)
{
    // The last references are dropped on the worker: nothing else holds these rows.
    QThreadPool::globalInstance()->start([held = std::move(held)]() mutable { held.clear(); });
}

void DataBackupControler::setBackupHeader()
{
    backupInfos.set({.alias = appAlias,
                     .title = appTitle,
                     .version = appVersion,
                     .date = QDateTime::currentDateTime(),
                     .guid = appDatabaseDB::getIdKey(),
                     .rows = lenght()});
}

QCoro::Task<bool> DataBackupControler::guarded(const char *context,
                                               std::function<QCoro::Task<bool>()> step)
{
    try {
        co_return co_await step();
    } catch (const BackupError &error) {
        // Written for the user.
        _lastError = QString::fromUtf8(error.what());
        qWarning().noquote() << QString::fromLatin1(context) + QStringLiteral(" => ") + _lastError;
        co_return false;
    } catch (const std::exception &error) {
        // Met by a connection of the backup's own to the file (its snapshot, the relinking's
        // read): the application's connection tells it, as when it meets the damage itself.
        if (OutsideFailure::kindOf(error) == FailureKind::damaged && sqlite::database)
            OwnDatabaseDamage::foundIn(sqlite::database);
        _lastError = OutsideFailure::forUser(error, QString::fromLatin1(context));
        // A damaged file is named: the user is to know which one to look after.
        const auto *sql = dynamic_cast<const SqlError *>(&error);
        if (sql && !sql->file().isEmpty() && OutsideFailure::kindOf(error) == FailureKind::damaged)
            _lastError += QStringLiteral("\u00A0:\n") + QDir::toNativeSeparators(sql->file());
        co_return false;
    }
}

QCoro::Task<bool> DataBackupControler::toJson(bool loadData)
{
    // The base writes the header and the identity rows.
    co_return co_await guarded(
        "ERREUR (DataBackupControler.toJson)", [this, loadData]() -> QCoro::Task<bool> {
            if (loadData && !_cancelled)
                co_await loadDatas();
            restartProgress(lenght());
            setBackupHeader();
            QByteArray &text = steps().jsonText;
            text = QByteArrayLiteral("{\n");
            if (!_cancelled)
                text += "\"backup\": " + backupInfos.toJsonString().toUtf8() + ", \n";
            if (!co_await steps().appendMember(appdatabase))
                co_return false;
            steps().jsonText += "\n}";
            co_return !_cancelled;
        });
}

QCoro::Task<std::shared_ptr<BackupDocument>> DataBackupControler::backupDocument()
{
    // A copy: QCoro's promise moves from an lvalue given to co_return.
    if (_steps->document)
        co_return std::shared_ptr<BackupDocument>(_steps->document);
    // The future is made before the await: GCC 12 mishandles copies captured by a lambda
    // that is a temporary of an awaited expression. Its result holds the document by
    // pointer, so awaiting it copies no rows on this thread.
    QFuture<DecodedBackup> decoding =
        QtConcurrent::run(&decodeBackupText, _steps->jsonText, restoredFields());
    const DecodedBackup decoded = co_await decoding;
    if (!decoded.document)
        throw BackupError(decoded.error.toStdString());
    _steps->document = decoded.document;
    co_return decoded.document;
}

BackupFieldRules DataBackupControler::restoredFields() const
{
    BackupFieldRules rules;
    rules.set(BackupNames::memberOf(datamodelnames::database),
              BackupFieldRules::ofModel<appDatabaseModel>({}));
    return rules;
}

QCoro::Task<bool> DataBackupControler::fromJson()
{
    // The base reads the identity row back.
    co_return co_await guarded(
        "ERREUR (DataBackupControler.fromJson)", [this]() -> QCoro::Task<bool> {
            const std::shared_ptr<BackupDocument> document = co_await backupDocument();
            co_await steps().importMember(appdatabase, document->take("database"));
            co_return true;
        });
}

QCoro::Task<void> DataBackupControler::endReading()
{
    co_await _steps->endReading();
}

namespace {

// The backups building their text now.
int backupsBuilding = 0;

// Counts a backup building its text for as long as it lives.
class BackupBuilding
{
public:
    BackupBuilding() { ++backupsBuilding; }
    ~BackupBuilding() { --backupsBuilding; }
    BackupBuilding(const BackupBuilding &) = delete;
    BackupBuilding &operator=(const BackupBuilding &) = delete;
};

} // namespace

bool DataBackupControler::anyBuilding()
{
    return backupsBuilding > 0;
}

QCoro::Task<bool> DataBackupControler::backup(QString fileName, QString folder)
{
    const std::shared_ptr<DataBackupControler> keep = weak_from_this().lock();
    _cancelled = false;
    _lastError.clear();

    std::optional<BackupBuilding> building(std::in_place);
    bool result = co_await toJson(true);
    building.reset();
    // The moment read is let go before anything is asked: the save dialog may stay open long.
    // The file keeps its log, emptied, until the backup is written: a write of the application
    // then creates no journal file beside it while the disk is busy with the backup.
    co_await _steps->endSnapshot();
    QString written;
    if (result && !_cancelled) {
        result = false;
        std::optional<QString> path;
        if (fileDialogs) {
            // Built before the await: GCC 12 cannot hold a braced temporary across one.
            FileTypeGroup types;
            types.label = texts.fileType;
            types.extensions = QStringList{QStringLiteral("json")};
            path = co_await fileDialogs->saveFile(types, folder, fileName);
        } else
            _lastError = texts.noSaveDialog;
        if (path && !path->isEmpty()) {
            // Tens or hundreds of megabytes written and flushed to the disk on a worker thread,
            // which the system may keep waiting (memory, a busy disk): never the interface
            // thread. Nothing touches the text meanwhile.
            std::vector<const QByteArray *> pieces;
            for (const QByteArray &piece : _steps->textBefore)
                pieces.push_back(&piece);
            pieces.push_back(&_steps->jsonText);
            QFuture<QString> writing = QtConcurrent::run(&writeBackupText, pieces, *path, appAlias);
            const QString error = co_await writing;
            if (error.isEmpty()) {
                result = true;
                written = *path;
            } else {
                _lastError = error;
                qWarning().noquote() << QStringLiteral("BACKUP ERROR => ") + error;
            }
        }
    } else {
        result = false;
    }
    co_await endReading();
    releaseLoadedRows();
    if (const auto callback = completedCallback)
        callback(result, written);
    co_return result;
}

QCoro::Task<bool> DataBackupControler::restore(bool clearDataBase, QString text)
{
    const std::shared_ptr<DataBackupControler> keep = weak_from_this().lock();
    _lastError.clear();
    _committed = false;
    _rolledBack = false;
    if (!text.isEmpty())
        _steps->jsonText = text.toUtf8();
    bool result = false;
    if (_steps->document || !_steps->jsonText.isEmpty()) {
        result = co_await guarded(
            "ERREUR (DataBackupControler.restore)", [this, clearDataBase]() -> QCoro::Task<bool> {
                // Everything that may refuse the file or wait comes before the first write.
                const std::shared_ptr<BackupDocument> document = co_await backupDocument();
                restartProgress(document->rows());
                if (!co_await prepareRestore())
                    co_return false;
                co_return co_await restoreAllOrNothing(clearDataBase);
            });
    }
    _steps->document.reset();
    heldWhileRestoring.reset();
    if (const auto callback = completedCallback)
        callback(result, QString());
    co_return result;
}

QCoro::Task<bool> DataBackupControler::restore(bool clearDataBase,
                                               std::shared_ptr<BackupDocument> document)
{
    const std::shared_ptr<DataBackupControler> keep = weak_from_this().lock();
    _steps->document = std::move(document);
    co_return co_await restore(clearDataBase, QString());
}

QCoro::Task<bool> DataBackupControler::prepareRestore()
{
    co_return true;
}

QCoro::Task<bool> DataBackupControler::restoreAllOrNothing(bool clearDataBase)
{
    SqliteConnection &connection = sqlite::connection();
    RestoreTransaction transaction(connection);
    QString failure;
    bool written = false;
    try {
        co_await transaction.begin();
        if (clearDataBase)
            co_await SqliteOffThread::run(connection, [] { emptySettingTables(); });
        // fromJson says why it failed in lastError.
        written = co_await fromJson();
        if (written)
            co_await transaction.commit();
    } catch (const std::exception &error) {
        failure = OutsideFailure::forUser(error, QStringLiteral("DataBackupControler.restore"));
        written = false;
    }
    if (!written) {
        co_await transaction.rollback();
        _rolledBack = true;
        if (!failure.isEmpty())
            _lastError = failure;
        co_return false;
    }
    _committed = true;
    if (clearDataBase) {
        // The file is compacted once the restore is committed: VACUUM cannot run inside a
        // transaction, and what it does changes no row.
        try {
            co_await SqliteOffThread::run(connection, [] {
                sqlite::vacuum();
                sqlite::reindex();
            });
        } catch (const std::exception &error) {
            qWarning().noquote() << "ERREUR (DataBackupControler.restore) => VACUUM:"
                                 << error.what();
        }
    }
    co_return true;
}

void DataBackupControler::emptySettingTables()
{
    for (const char *table : BackupNames::wipedTables())
        sqlite::deleteAsync(QString::fromLatin1(table));
}

void DataBackupControler::clearDataBase()
{
    {
        SqliteTransaction transaction(sqlite::connection());
        emptySettingTables();
        transaction.commit();
    }
    sqlite::vacuum();
    sqlite::reindex();
}

void DataBackupControler::tellWaiting(const QString &line)
{
    if (const auto callback = waitingCallback)
        callback(line);
}

void DataBackupControler::dispose()
{
    progressCallback = nullptr;
    completedCallback = nullptr;
    waitingCallback = nullptr;
}
