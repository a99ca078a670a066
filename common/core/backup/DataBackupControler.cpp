#include "common/core/backup/DataBackupControler.h"

#include "common/core/backup/BackupNames.h"
#include "common/core/database/appDatabaseDB.h"
#include "common/core/failures/OutsideFailure.h"
#include "common/core/platform/FileDialogService.h"
#include "common/core/sql/SqliteTransaction.h"
#include "common/core/storage/fileUtils.h"

#include <QDebug>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

namespace {

using Json = nlohmann::ordered_json;

// What the worker thread made of a backup text.
struct Decoded
{
    Json document;
    QString error;
};

Decoded decode(const QString &text)
{
    Decoded decoded;
    try {
        decoded.document = Json::parse(text.toStdString());
        if (!decoded.document.is_object())
            decoded.error = QStringLiteral("le texte n'est pas un objet JSON");
    } catch (const std::exception &error) {
        decoded.error = QString::fromUtf8(error.what());
    }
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
    ++progressCount;
    // A copy: the callback may unbind itself (its view closing) while it runs.
    if (const auto callback = progressCallback)
        callback(progressCount, progressTotal);
}

int DataBackupControler::lenght() const
{
    return dbobjectclass.length() + dbobjectattribute.length() + dbobjectint.length() +
           dbobjectdouble.length() + dbobjectbool.length() + dbobjectstring.length() +
           dbobjectdatetime.length() + dbobjectgeneric.length() + appdatabase.length();
}

QCoro::Task<void> DataBackupControler::loadDatas()
{
    const sqlFillOptions withKeys{.createKeyGuidList = true};
    dbobjectclass.fill(withKeys);
    dbobjectattribute.fill(withKeys);
    co_await pacer.pace();
    dbobjectint.fill(withKeys);
    dbobjectdouble.fill(withKeys);
    dbobjectbool.fill(withKeys);
    dbobjectstring.fill(withKeys);
    dbobjectdatetime.fill(withKeys);
    co_await pacer.pace();
    appdatabase.fill(withKeys);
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
            jsonText = QStringLiteral("{\n");
            if (!cancelled)
                jsonText += QStringLiteral("\"backup\": ") + backupInfos.toJsonString() +
                            QStringLiteral(", \n");
            const std::optional<QString> identity = co_await exportMember(appdatabase);
            if (!identity)
                co_return false;
            jsonText += *identity + QStringLiteral("\n}");
            co_return !cancelled;
        });
}

QCoro::Task<Json> DataBackupControler::decodeJsonText()
{
    // The future is made before the await: GCC 12 mishandles copies captured by a lambda
    // that is a temporary of an awaited expression.
    QFuture<Decoded> decoding = QtConcurrent::run(&decode, jsonText);
    Decoded decoded = co_await decoding;
    if (!decoded.error.isEmpty())
        throw BackupError(decoded.error.toStdString());
    co_return std::move(decoded.document);
}

Json DataBackupControler::takeMember(Json &document, const char *name)
{
    const auto found = document.find(name);
    return found == document.end() ? Json() : std::move(*found);
}

void DataBackupControler::countBackupRows(const Json &document)
{
    progressCount = 0;
    progressTotal = 0;
    for (const datamodelnames model : BackupNames::allDataModels()) {
        const auto member = document.find(BackupNames::memberOf(model).toStdString());
        if (member != document.end() && member->is_array())
            progressTotal += int(member->size());
    }
}

QCoro::Task<bool> DataBackupControler::fromJson()
{
    // The base reads the identity row back.
    co_return co_await guarded(
        "ERREUR (DataBackupControler.fromJson)", [this]() -> QCoro::Task<bool> {
            progressCount = 0;
            progressTotal = 0;
            Json document = co_await decodeJsonText();
            countBackupRows(document);
            co_await importMember(appdatabase, takeMember(document, "database"));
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
            if (fileUtils::writeText(*path, jsonText, &error)) {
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
    if (const auto callback = completedCallback)
        callback(result, written);
    co_return result;
}

QCoro::Task<bool> DataBackupControler::restore(bool clearDataBase, QString text)
{
    const std::shared_ptr<DataBackupControler> keep = weak_from_this().lock();
    lastError.clear();
    bool result = false;
    bool wiped = true;
    if (clearDataBase) {
        try {
            this->clearDataBase();
        } catch (const std::exception &error) {
            wiped = false;
            lastError =
                OutsideFailure::forUser(error, QStringLiteral("DataBackupControler.clearDataBase"));
        }
    }
    if (wiped) {
        if (!text.isEmpty())
            jsonText = text;
        result = !jsonText.isEmpty() && co_await fromJson();
    }
    if (const auto callback = completedCallback)
        callback(result, QString());
    co_return result;
}

void DataBackupControler::clearDataBase()
{
    {
        SqliteTransaction transaction(sqlite::connection());
        for (const char *table : BackupNames::wipedTables())
            sqlite::deleteAsync(QString::fromLatin1(table));
        transaction.commit();
    }
    sqlite::vacuum();
    sqlite::reindex();
}

void DataBackupControler::dispose()
{
    progressCallback = nullptr;
    completedCallback = nullptr;
}
