/*
 * Holds the fixed names a backup depends on: the JSON member of each data model, the members that
 * are restored, the tables named for wiping, the French wording for messages and the pattern of
 * backup file names. The lists are function-local statics, built at the first call and returned by
 * reference. fileName and isFileName must keep the same pattern, since one recognises what the
 * other builds.
 */
#include "common/core/backup/BackupNames.h"

#include "common/core/database/StoreTables.h"

#include <QDate>

// The array size is part of the return type: a model added here changes it in the header too, and
// needs its own case in memberOf.
const std::array<datamodelnames, 16> &BackupNames::allDataModels()
{
    static const std::array<datamodelnames, 16> models = {
        datamodelnames::object_class,
        datamodelnames::object_attribute,
        datamodelnames::object_val_integer,
        datamodelnames::object_val_float,
        datamodelnames::object_val_boolean,
        datamodelnames::object_val_string,
        datamodelnames::object_val_datetime,
        datamodelnames::object_val_memo,
        datamodelnames::object_val_color,
        datamodelnames::object_val_binary,
        datamodelnames::database,
        datamodelnames::combodata,
        datamodelnames::userfile,
        datamodelnames::customer,
        datamodelnames::paymentrequest,
        datamodelnames::paymentrequestdetail,
    };
    return models;
}

QString BackupNames::memberOf(datamodelnames model)
{
    // There is no default case, so a compiler can warn about a model left out; a value outside the
    // cases gives an empty name.
    switch (model) {
    case datamodelnames::object_class:
        // These texts are the keys in the backup files: changing one would make the member
        // unfindable in files already written.
        return QStringLiteral("dbobjectclass");
    case datamodelnames::object_attribute:
        return QStringLiteral("dbobjectattribute");
    case datamodelnames::object_val_integer:
        return QStringLiteral("dbobjectint");
    case datamodelnames::object_val_float:
        return QStringLiteral("dbobjectdouble");
    case datamodelnames::object_val_boolean:
        return QStringLiteral("dbobjectbool");
    case datamodelnames::object_val_string:
        return QStringLiteral("dbobjectstring");
    case datamodelnames::object_val_datetime:
        return QStringLiteral("dbobjectdatetime");
    case datamodelnames::object_val_memo:
        return QStringLiteral("dbobjectmemo");
    case datamodelnames::object_val_color:
        return QStringLiteral("dbobjectcolor");
    case datamodelnames::object_val_binary:
        return QStringLiteral("dbobjectbinary");
    case datamodelnames::database:
        return QStringLiteral("database");
    case datamodelnames::combodata:
        return QStringLiteral("combodata");
    case datamodelnames::userfile:
        return QStringLiteral("userfile");
    case datamodelnames::customer:
        return QStringLiteral("customer");
    case datamodelnames::paymentrequest:
        return QStringLiteral("paymentrequest");
    case datamodelnames::paymentrequestdetail:
        return QStringLiteral("paymentrequestdetail");
    }
    return {};
}

const QStringList &BackupNames::restoredMembers()
{
    static const QStringList members = {QStringLiteral("customer"), QStringLiteral("database")};
    return members;
}

const QStringList &BackupNames::membersWithUniqueKeys()
{
    // Restored customers are merged by IdKey: two elements of one key would give one stored
    // customer the other's data (its URSSAF identifier included).
    static const QStringList members = {QStringLiteral("customer")};
    return members;
}

QString BackupNames::listText(const QString &member)
{
    struct Words
    {
        const char *member;
        const char *rows;
    };
    // Names are compared whole, so "paymentrequest" does not catch "paymentrequestdetail" and the
    // order of the entries does not matter.
    static const Words words[] = {
        {"customer", "des clients"},
        {"paymentrequest", "des demandes de paiement"},
        {"paymentrequestdetail", "des lignes de demandes de paiement"},
        {"database", "des identités de base de données"},
        {"combodata", "des listes de choix"},
        {"userfile", "des dossiers"},
    };
    for (const Words &word : words) {
        if (member == QLatin1String(word.member))
            return QStringLiteral("la liste ") + QString::fromUtf8(word.rows);
    }
    // The members of object classes, attributes and values share this prefix and one wording; an
    // unknown member is shown as its own name in quotes.
    if (member.startsWith(QStringLiteral("dbobject")))
        return QStringLiteral("la liste des paramètres");
    return u'"' + member + u'"';
}

QString BackupNames::elementLabel(const QString &member, const QString &lastName,
                                  const QString &firstName)
{
    if (member != u"customer")
        return {};
    // simplified() trims the ends, so a customer with only one of the two names gets no stray
    // space, and one with neither gets no label. The label starts with a space to be appended
    // directly to other text.
    const QString name = (lastName + u' ' + firstName).simplified();
    return name.isEmpty() ? QString() : QStringLiteral(" (") + name + u')';
}

QString BackupNames::fileName(const QString &appAlias, const QDate &date)
{
    // Alias "demo" on 5 March 2024 gives backup_demo_20240305.json.
    return QStringLiteral("backup_") + appAlias + u'_' + date.toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(".json");
}

bool BackupNames::isFileName(const QString &appAlias, const QString &name)
{
    const QString prefix = QStringLiteral("backup_") + appAlias + u'_';
    const QString suffix = QStringLiteral(".json");
    // The prefix ends with an underscore, which the suffix does not contain, so the two cannot
    // overlap in a short name and the length computed below is never negative.
    if (appAlias.isEmpty() || !name.startsWith(prefix) || !name.endsWith(suffix))
        return false;
    // For backup_demo_20240305.json this takes 25 - 12 - 5 = 8 characters, the date.
    const QString date = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
    // The length test keeps out files of a longer alias: for "demo", backup_demo_x_20240305.json
    // leaves ten characters. The date must also exist, so 20240230 is refused.
    return date.size() == 8 && QDate::fromString(date, QStringLiteral("yyyyMMdd")).isValid();
}

// Only names the tables; the caller does the wiping. They are store tables, not the JSON members
// of memberOf, so the two sets of names are not interchangeable.
const std::array<const char *, 7> &BackupNames::wipedTables()
{
    static const std::array<const char *, 7> tables = {
        StoreTables::objectClass, StoreTables::objectAttribute, StoreTables::valInteger,
        StoreTables::valFloat,    StoreTables::valBoolean,      StoreTables::valString,
        StoreTables::valDatetime,
    };
    return tables;
}
