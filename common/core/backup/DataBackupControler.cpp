#include "common/core/backup/DataBackupControler.h"

#include "common/core/backup/BackupNames.h"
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
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroTimer>

namespace {

// What the worker thread made of a backup text.
struct DecodedBackup
{
    std::shared_ptr<BackupDocument> document;
    QString error;
};

DecodedBackup decodeBackupText(const QByteArray &text)
{
    DecodedBackup decoded;
    decoded.document = BackupDocument::decode(text, &decoded.error);
    return decoded;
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
    progressCount += rows;
    // A copy: the callback may unbind itself (its view closing) while it runs.
    if (const auto callback = progressCallback)
        callback(progressCount, progressTotal);
}

qsizetype DataBackupControler::textSize() const
{
    qsizetype size = jsonText.size();
    for (const QByteArray &piece : textBefore)
        size += piece.size();
    return size;
}

void DataBackupControler::appendTextPiece(QByteArray piece)
{
    if (!jsonText.isEmpty())
        textBefore.push_back(std::exchange(jsonText, {}));
    textBefore.push_back(std::move(piece));
}

void DataBackupControler::followTableText()
{
    const int read = _tableText->rowsRead;
    if (read > _tableRowsTold)
        advanceProgress(read - std::exchange(_tableRowsTold, read));
}

QCoro::Task<std::vector<BackupTableText::Written>>
DataBackupControler::tableTextWritten(BackupTableText &text)
{
    // Looked at every few milliseconds: the gauge moves and a cancel is passed on, and
    // this thread has nothing else to do meanwhile.
    while (!text.finished()) {
        if (cancelled)
            _tableText->cancelled = true;
        followTableText();
        co_await QCoro::sleepFor(std::chrono::milliseconds(4));
    }
    followTableText();
    try {
        co_return text.take();
    } catch (const SqlError &error) {
        // Met by a connection of the workers: the own connection's notice tells it.
        if (OutsideFailure::kindOf(error) == FailureKind::damaged && sqlite::database)
            OwnDatabaseDamage::foundIn(sqlite::database);
        throw;
    }
}

int DataBackupControler::lenght() const
{
    return dbobjectclass.length() + dbobjectattribute.length() + dbobjectint.length() +
           dbobjectdouble.length() + dbobjectbool.length() + dbobjectstring.length() +
           dbobjectdatetime.length() + dbobjectgeneric.length() + appdatabase.length();
}

QCoro::Task<void> DataBackupControler::loadDatas()
{
    co_await fillInSlices(dbobjectclass);
    co_await fillInSlices(dbobjectattribute);
    co_await fillInSlices(dbobjectint);
    co_await fillInSlices(dbobjectdouble);
    co_await fillInSlices(dbobjectbool);
    co_await fillInSlices(dbobjectstring);
    co_await fillInSlices(dbobjectdatetime);
    co_await fillInSlices(appdatabase);
}

QCoro::Task<linkPrimaryKeyGuidList>
DataBackupControler::indexedPairs(std::vector<QList<linkPrimaryKeyGuid>> pieces,
                                  linkPrimaryKeyGuidList::Lookups lookups)
{
    // Made before the await (GCC 12, see backupDocument()).
    QFuture<linkPrimaryKeyGuidList> indexing = QtConcurrent::run(
        [lookups](std::vector<QList<linkPrimaryKeyGuid>> taken) {
            QList<linkPrimaryKeyGuid> pairs;
            if (taken.size() == 1) {
                pairs = std::move(taken.front());
            } else {
                qsizetype size = 0;
                for (const QList<linkPrimaryKeyGuid> &piece : taken)
                    size += piece.size();
                pairs.reserve(size);
                for (QList<linkPrimaryKeyGuid> &piece : taken)
                    pairs.append(std::move(piece));
            }
            linkPrimaryKeyGuidList list;
            list.setItems(std::move(pairs), lookups);
            return list;
        },
        std::move(pieces));
    co_return co_await indexing;
}

void DataBackupControler::releaseLoadedRows()
{
    std::vector<std::shared_ptr<void>> held;
    takeLoaded(dbobjectclass, held);
    takeLoaded(dbobjectattribute, held);
    takeLoaded(dbobjectint, held);
    takeLoaded(dbobjectdouble, held);
    takeLoaded(dbobjectbool, held);
    takeLoaded(dbobjectstring, held);
    takeLoaded(dbobjectdatetime, held);
    takeLoaded(appdatabase, held);
    held.push_back(std::make_shared<QByteArray>(std::exchange(jsonText, {})));
    held.push_back(std::make_shared<std::vector<QByteArray>>(std::exchange(textBefore, {})));
    _tableText.reset();
    _tableRowsTold = 0;
    releasedOffThread(std::move(held));
}

void DataBackupControler::openMember(const QString &jsonName)
{
    jsonText += QByteArray::fromStdString(nlohmann::ordered_json(jsonName.toStdString()).dump()) +
                QByteArrayLiteral(": [");
}

bool DataBackupControler::closeMember()
{
    if (cancelled)
        return false;
    jsonText += ']';
    return true;
}

BackupError DataBackupControler::rowsNotWritten(const QString &jsonName,
                                                const std::exception &error)
{
    qWarning().noquote() << QStringLiteral("sqlDataSet.toJson() => ERROR:") << error.what();
    return BackupError("les lignes de \"" + jsonName.toStdString() +
                       "\" n'ont pas pu être écrites");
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
        lastError = QString::fromUtf8(error.what());
        qWarning().noquote() << QString::fromLatin1(context) + QStringLiteral(" => ") + lastError;
        co_return false;
    } catch (const std::exception &error) {
        lastError = OutsideFailure::forUser(error, QString::fromLatin1(context));
        // A damaged file is named: the user is to know which one to look after.
        const auto *sql = dynamic_cast<const SqlError *>(&error);
        if (sql && !sql->file().isEmpty() && OutsideFailure::kindOf(error) == FailureKind::damaged)
            lastError += QStringLiteral(" :\n") + QDir::toNativeSeparators(sql->file());
        co_return false;
    }
}

QCoro::Task<bool> DataBackupControler::toJson(bool loadData)
{
    // The base writes the header and the identity rows.
    co_return co_await guarded(
        "ERREUR (DataBackupControler.toJson)", [this, loadData]() -> QCoro::Task<bool> {
            if (loadData && !cancelled)
                co_await loadDatas();
            progressCount = 0;
            progressTotal = lenght();
            setBackupHeader();
            jsonText = QByteArrayLiteral("{\n");
            if (!cancelled)
                jsonText += "\"backup\": " + backupInfos.toJsonString().toUtf8() + ", \n";
            if (!co_await appendMember(appdatabase))
                co_return false;
            jsonText += "\n}";
            co_return !cancelled;
        });
}

void DataBackupControler::reserveText(qsizetype bytes)
{
    // A quarter more than the estimate: rows further on may be longer than the first ones.
    // Memory reserved and never written is not taken from the system.
    const qsizetype wanted = jsonText.size() + bytes + bytes / 4;
    if (wanted > jsonText.capacity())
        jsonText.reserve(wanted);
}

QCoro::Task<std::shared_ptr<BackupDocument>> DataBackupControler::backupDocument()
{
    // A copy: QCoro's promise moves from an lvalue given to co_return.
    if (_document)
        co_return std::shared_ptr<BackupDocument>(_document);
    // The future is made before the await: GCC 12 mishandles copies captured by a lambda
    // that is a temporary of an awaited expression. Its result holds the document by
    // pointer, so awaiting it copies no rows on this thread.
    QFuture<DecodedBackup> decoding = QtConcurrent::run(&decodeBackupText, jsonText);
    const DecodedBackup decoded = co_await decoding;
    if (!decoded.document)
        throw BackupError(decoded.error.toStdString());
    _document = decoded.document;
    co_return decoded.document;
}

void DataBackupControler::countBackupRows(const BackupDocument &document)
{
    progressCount = 0;
    progressTotal = document.rows();
}

QCoro::Task<bool> DataBackupControler::fromJson()
{
    // The base reads the identity row back.
    co_return co_await guarded(
        "ERREUR (DataBackupControler.fromJson)", [this]() -> QCoro::Task<bool> {
            const std::shared_ptr<BackupDocument> document = co_await backupDocument();
            co_await importMember(appdatabase, document->take("database"));
            co_return true;
        });
}

QCoro::Task<bool> DataBackupControler::backup(QString fileName, QString folder)
{
    const std::shared_ptr<DataBackupControler> keep = weak_from_this().lock();
    cancelled = false;
    lastError.clear();

    bool result = co_await toJson(true);
    QString written;
    if (result && !cancelled) {
        result = false;
        std::optional<QString> path;
        if (fileDialogs) {
            // Built before the await: GCC 12 cannot hold a braced temporary across one.
            FileTypeGroup types;
            types.label = QStringLiteral("fichier de sauvegarde");
            types.extensions = QStringList{QStringLiteral("json")};
            path = co_await fileDialogs->saveFile(types, folder, fileName);
        } else
            lastError = QStringLiteral("aucune boîte de dialogue d'enregistrement");
        if (path && !path->isEmpty()) {
            QString error;
            if (co_await writeJsonText(*path, &error)) {
                result = true;
                written = *path;
            } else {
                lastError = error;
                qWarning().noquote() << QStringLiteral("BACKUP ERROR => ") + error;
            }
        }
    } else {
        result = false;
    }
    releaseLoadedRows();
    if (const auto callback = completedCallback)
        callback(result, written);
    co_return result;
}

QCoro::Task<bool> DataBackupControler::writeJsonText(QString path, QString *error)
{
    // Tens of megabytes: written a slice at a time, the event loop running between slices.
    // Unbuffered, as fileUtils::writeBytes, so that a failing write is seen before the commit
    // and the earlier file stays whole.
    // A quarter of a megabyte: a larger piece may take several milliseconds once the system
    // holds back writes to a busy disk.
    constexpr qsizetype sliceBytes = 1 << 18;
    ReplacingSaveFile file(path);
    bool ok =
        file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && PrivateFiles::keepToOwner(file);
    for (std::size_t piece = 0; ok && piece <= textBefore.size(); ++piece) {
        const QByteArray &text = piece < textBefore.size() ? textBefore[piece] : jsonText;
        for (qsizetype from = 0; ok && from < text.size(); from += sliceBytes) {
            const qsizetype bytes = std::min(sliceBytes, text.size() - from);
            ok = file.write(text.constData() + from, bytes) == bytes;
            co_await pacer.pace();
        }
    }
    if (ok) {
        // The commit flushes the file to the disk before it replaces the earlier one, which
        // may take long: on a worker thread. Made before the await (GCC 12, see above).
        QFuture<bool> committing = QtConcurrent::run([&file] { return file.commit(); });
        if (co_await committing)
            co_return true;
    }
    // Never the toolkit's text, "Unknown error" for a short write.
    *error =
        OutsideFailure::forFailedWrite(file, QStringLiteral("DataBackupControler.writeJsonText"));
    co_return false;
}

QCoro::Task<bool> DataBackupControler::restore(bool clearDataBase, QString text)
{
    const std::shared_ptr<DataBackupControler> keep = weak_from_this().lock();
    lastError.clear();
    committed = false;
    rolledBack = false;
    if (!text.isEmpty())
        jsonText = text.toUtf8();
    bool result = false;
    if (_document || !jsonText.isEmpty()) {
        result = co_await guarded(
            "ERREUR (DataBackupControler.restore)", [this, clearDataBase]() -> QCoro::Task<bool> {
                // Everything that may refuse the file or wait comes before the first write.
                const std::shared_ptr<BackupDocument> document = co_await backupDocument();
                countBackupRows(*document);
                if (!co_await prepareRestore())
                    co_return false;
                co_return co_await restoreAllOrNothing(clearDataBase);
            });
    }
    _document.reset();
    heldWhileRestoring.reset();
    if (const auto callback = completedCallback)
        callback(result, QString());
    co_return result;
}

QCoro::Task<bool> DataBackupControler::restore(bool clearDataBase,
                                               std::shared_ptr<BackupDocument> document)
{
    const std::shared_ptr<DataBackupControler> keep = weak_from_this().lock();
    _document = std::move(document);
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
            co_await SqliteOffThread::run(connection, [this] { emptySettingTables(); });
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
        rolledBack = true;
        if (!failure.isEmpty())
            lastError = failure;
        co_return false;
    }
    committed = true;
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

std::string DataBackupControler::importFailure(const std::exception_ptr &failure, std::size_t row,
                                               const QString &member)
{
    const std::string named =
        "la ligne " + std::to_string(row) + " de \"" + member.toStdString() + '"';
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const SqlError &error) {
        if (OutsideFailure::kindOf(error) != FailureKind::unexpected)
            return OutsideFailure::forUser(error, QStringLiteral("DataBackupControler.restore"))
                .toStdString();
        return named + " a été refusée par la base de données";
    } catch (const std::exception &) {
    }
    return named + " du fichier n'a pas pu être lue";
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
