/*
 * Converts the header of a backup between its JSON object and the fields of BackupInfos. Reading
 * goes from the whole text to the "backup" member and then to fromJson, which checks every value
 * before it assigns a field. Writing goes through toJson, whose output fromJson can read back.
 * set() fills the fields directly, with no JSON involved.
 */
#include "common/core/backup/BackupInfos.h"

#include "common/core/sql/sqlite.h"
#include "common/core/values/Validator.h"

#include <QDebug>

namespace {

using Json = nlohmann::ordered_json;

// A text member, or null: the text (or nothing for null) in `out`; false for any other value.
bool readText(const Json &object, const char *key, std::optional<QString> &out)
{
    // A missing key counts as null: both leave `out` without a value, which later keeps the field
    // as it was.
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return true;
    if (!found->is_string())
        return false;
    out = QString::fromStdString(found->get<std::string>());
    return true;
}

} // namespace

// The result of the read is not reported: after an unreadable text the fields hold their defaults,
// with the current time as date.
BackupInfos::BackupInfos(const QString &jsonBackupDatas)
{
    if (!jsonBackupDatas.isEmpty())
        fromBackupJsonString(jsonBackupDatas);
}

bool BackupInfos::fromBackupJsonString(const QString &text)
{
    // The parser throws on malformed text; the catch turns that into false, before any field has
    // changed.
    try {
        const Json document = Json::parse(text.toStdString());
        if (!document.is_object() || !document.contains("backup"))
            return false;
        return fromJson(document.at("backup"));
    } catch (const std::exception &error) {
        qWarning().noquote() << "BackupInfos.fromBackupJsonString => error :" << error.what();
        return false;
    }
}

bool BackupInfos::fromJson(const Json &object)
{
    if (!object.is_object())
        return false;
    // Values are gathered in locals first, so that a wrong type found late, in "rows" for example,
    // leaves the whole header untouched.
    std::optional<QString> readGuid, readName, readAlias, readFilename, readPath, readDate;
    if (!readText(object, "guid", readGuid) || !readText(object, "appName", readName) ||
        !readText(object, "appAlias", readAlias) || !readText(object, "filename", readFilename) ||
        !readText(object, "path", readPath))
        return false;
    // The date is required as a text.
    const auto date = object.find("backupDate");
    if (date == object.end() || !date->is_string())
        return false;
    const QDateTime readBackupDate =
        Validator::datetimeFromString(QString::fromStdString(date->get<std::string>()));

    std::optional<double> readVersion;
    if (const auto version = object.find("appVersion");
        version != object.end() && !version->is_null()) {
        // A version written without a decimal point is not one of these headers.
        if (!version->is_number_float())
            return false;
        readVersion = version->get<double>();
    }
    std::optional<qint64> readRows;
    if (const auto count = object.find("rows"); count != object.end() && !count->is_null()) {
        // Signed and unsigned whole numbers pass; 12.0 is a float and is refused.
        if (!count->is_number_integer())
            return false;
        readRows = count->get<qint64>();
    }

    // From here on nothing can fail. The date alone is assigned without a fallback to the old
    // value, as a header must have one.
    guid = readGuid.value_or(guid);
    backupDate = readBackupDate;
    appName = readName.value_or(appName);
    appAlias = readAlias.value_or(appAlias);
    appVersion = readVersion.value_or(appVersion);
    rows = readRows.value_or(rows);
    filename = readFilename.value_or(filename);
    path = readPath.value_or(path);
    return true;
}

Json BackupInfos::toJson() const
{
    Json object = Json::object();
    object["guid"] = guid.toStdString();
    object["backupDate"] = sqlite::dateTimeToSqliteString(backupDate).toStdString();
    object["appName"] = appName.toStdString();
    object["appAlias"] = appAlias.toStdString();
    // A JSON real: the encoder writes 1.22 as 1.22 and 0 as 0.0.
    object["appVersion"] = appVersion;
    object["rows"] = rows;
    object["filename"] = filename.toStdString();
    object["path"] = path.toStdString();
    return object;
}

QString BackupInfos::toJsonString() const
{
    return QString::fromStdString(toJson().dump());
}

void BackupInfos::set(const Values &values)
{
    // With only a title given, appName takes it and backupDate becomes the time at which `values`
    // was built; the other fields stay.
    appAlias = values.alias.value_or(appAlias);
    appName = values.title.value_or(appName);
    appVersion = values.version.value_or(appVersion);
    backupDate = values.date;
    guid = values.guid.value_or(guid);
    rows = values.rows.value_or(rows);
    filename = values.filename.value_or(filename);
    path = values.path.value_or(path);
}
