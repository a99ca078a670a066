#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

// The mode of the backup progress dialog.
enum class backuppagetypes { backup, restore };

// The data sets a backup file may carry, in the order a restore counts them.
enum class datamodelnames {
    object_class,
    object_attribute,
    object_val_integer,
    object_val_float,
    object_val_boolean,
    object_val_string,
    object_val_datetime,
    object_val_memo,
    object_val_color,
    object_val_binary,
    database,
    combodata,
    userfile,
    customer,
    paymentrequest,
    paymentrequestdetail,
};

namespace BackupNames {

// Every value of datamodelnames, in order.
const std::array<datamodelnames, 16> &allDataModels();
// The array member that holds the rows of a data set in a backup file ("dbobjectint" for
// object_val_integer, "customer" for customer, ...).
QString memberOf(datamodelnames model);

// The members of a backup file that a restore writes back ("customer", "database"); of the
// others it only counts the rows.
const QStringList &restoredMembers();

// The restored members whose elements may not repeat a usable IdKey ("customer").
const QStringList &membersWithUniqueKeys();

// How the user reads of a member of a backup file: "la liste des clients" for "customer", "la
// liste des paramètres" for the attribute store's, ...; the member's name in quotes when none
// is known.
QString listText(const QString &member);
// How the user tells an element of a member: " (Dupont Jean)" for a customer, from its names;
// "" when it has none.
QString elementLabel(const QString &member, const QString &lastName, const QString &firstName);

// "backup_<alias>_<yyyyMMdd>.json" for the given local date.
QString fileName(const QString &appAlias, const QDate &date);
// Whether `name` is one fileName gives for `appAlias`, whatever the date.
bool isFileName(const QString &appAlias, const QString &name);

// The attribute-store tables that the wipe before a restore empties, in order.
const std::array<const char *, 7> &wipedTables();

} // namespace BackupNames
