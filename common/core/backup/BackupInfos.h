#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// The header of a backup file: the member "backup" that tells which application wrote the
// file, when, in which version and with how many rows.
class BackupInfos
{
public:
    // Reads the header from a whole backup text (fromBackupJsonString) when one is given.
    explicit BackupInfos(const QString &jsonBackupDatas = {});

    QString guid;
    QDateTime backupDate = QDateTime::currentDateTime();
    QString appName;
    QString appAlias;
    double appVersion = 0;
    qint64 rows = 0;
    QString filename;
    QString path;

    // Reads the "backup" object of a whole backup text. False, with the header left as it
    // was, when the text does not decode or has no readable header.
    bool fromBackupJsonString(const QString &text);
    // Reads a header object: guid, appName, appAlias, filename and path texts or null,
    // backupDate a text (an unreadable date gives now), appVersion a real number written with
    // a decimal point or null, rows an integer or null; a null keeps the field's value. Any
    // other value makes the header unreadable: false, nothing changed.
    bool fromJson(const nlohmann::ordered_json &object);
    // The header object, keys in the order of the fields; the date as local
    // yyyy-MM-dd HH:mm:ss.zzz, the version always with a decimal point (0 is 0.0).
    nlohmann::ordered_json toJson() const;
    // The compact text of toJson().
    QString toJsonString() const;

    // Sets the fields that are given (an absent value leaves its field as it is); the date
    // is always replaced.
    struct Values
    {
        std::optional<QString> alias;
        std::optional<QString> title;
        std::optional<double> version;
        QDateTime date = QDateTime::currentDateTime();
        std::optional<QString> guid;
        std::optional<qint64> rows;
        std::optional<QString> filename;
        std::optional<QString> path;
    };
    void set(const Values &values);
};
