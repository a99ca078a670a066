/*
 * Carries customers between the database, the model and the backup, and restores them one at a
 * time. Selections go through getCommand and fromMap, saves through toMap. A backup element comes
 * either from toJsonRow or from the table by way of backupRowShape, so the two have to describe
 * the same columns and links. On restore, restoredMap turns the links into ids, then
 * synchronization inserts, replaces or leaves the stored customer. The GUID lists are shared state
 * that must be filled before either direction runs.
 */
#include "app/data/customer/CustomerDataSet.h"

#include "app/data/customer/CustomerHelper.h"
#include "app/data/customer/CustomerSql.h"
#include "app/data/customer/CustomerUtils.h"
#include "common/core/records/sqlRestoreKey.h"
#include "common/core/values/DataUtils.h"
#include "common/core/values/Date.h"

#include <QDebug>

CustomerDataSet::CustomerDataSet(const sqlDataSetOptions &options)
    : sqlDataSet(QStringLiteral("customer"), options)
{
}

QString CustomerDataSet::guidOf(const linkPrimaryKeyGuidList &keys, qint64 id)
{
    // The list can hold the text "null" for a row without a GUID. Passed on as it is, it would be
    // written as if it were a real GUID, so it becomes the empty text that callers test for.
    const QString guid = keys.getGuidFromId(id);
    return guid == u"null" ? QString() : guid;
}

CustomerModel CustomerDataSet::row() const
{
    // Both bounds are checked because the index may point at no row, for example in an empty set.
    // The caller then gets a fresh customer with a new GUID, which is not part of the set.
    if (currentIndex < 0 || currentIndex >= rows().size())
        return CustomerHelper::New();
    return rows()[currentIndex];
}

QString CustomerDataSet::getCommand(bool defaultFilters, const QString &filter, bool orderBy,
                                    bool tableOnly)
{
    const QString &t = CustomerSql::t;
    sqlCommand command = CustomerSql::command(true);
    // The condition joins those the command already has, so it narrows the selection. With
    // idFilter 7 it ends in .[Id]=7. The value is a number, so it needs no quoting.
    if (idFilter != -1)
        command.conditions.append(u'[' + t + QStringLiteral("].[Id]=") + QString::number(idFilter));
    return command.build(defaultFilters, filter, orderBy, tableOnly);
}

CustomerModel CustomerDataSet::fromMap(const RowMap &map)
{
    return CustomerHelper::fromMap(map);
}

RowMap CustomerDataSet::toMap(const CustomerModel &model, bool addId, bool)
{
    return CustomerHelper::toStoredMap(model, addId);
}

std::vector<sqlJsonLink> CustomerDataSet::jsonLinks() const
{
    return {{QStringLiteral("IdFile"), &userfileKeys},
            {QStringLiteral("IdCustomerQVO"), &accountingCustomerKeys}};
}

RowMap CustomerDataSet::toJsonRow(const CustomerModel &row, const std::vector<sqlJsonLink> &)
{
    // The accounting GUID argument is left empty on purpose: toMap would write it over IdKey as
    // well as IdCustomerQVO, and here the row has to keep its own IdKey.
    RowMap map = CustomerHelper::toMap(row, false, false, {}, guidOf(userfileKeys, row.IdFile));
    const QString accountingKey = guidOf(accountingKeysOfCustomers, row.Id);
    // Without a known GUID the column keeps the number toMap wrote. The type of the value, text or
    // number, is what restoredMap later uses to tell the two cases apart.
    if (!accountingKey.isEmpty())
        map.insert(QStringLiteral("IdCustomerQVO"), accountingKey);
    // The number is repeated under its own name because IdCustomerQVO may now hold a GUID.
    // restoredMap falls back on it when the linked file does not know that GUID.
    map.insert(QStringLiteral("AtpAccountingId"), row.IdCustomerQVO);
    map.insert(QStringLiteral("AtpAccountingKey"), row.AtpAccountingKey);
    map.insert(QStringLiteral("AtpAccountingCode"), row.AtpAccountingCode);
    map.insert(QStringLiteral("AtpAccountingName"), row.AtpAccountingName);
    map.insert(QStringLiteral("AtpAccountingForeName"), row.AtpAccountingForeName);
    map.insert(QStringLiteral("AtpAccountingCompanyName"), row.AtpAccountingCompanyName);
    return map;
}

BackupRowShape CustomerDataSet::backupRowShape() const
{
    // The shape has to follow toJsonRow: a column added or renamed in one must be changed in the
    // other. The accounting GUIDs are looked up by the local Id (keySource), not by the number in
    // IdCustomerQVO, because that list is indexed by local customer. The column names used here
    // must exist in the model, since the found column is dereferenced at once.
    BackupRowShape shape = BackupRowShape::ofModel<CustomerModel>({}, true);
    *shape.column(QStringLiteral("IdCustomerQVO")) = {.name = QStringLiteral("IdCustomerQVO"),
                                                      .keys = &accountingKeysOfCustomers,
                                                      .keySource = QStringLiteral("Id"),
                                                      .nullGuidIsNone = true};
    *shape.column(QStringLiteral("IdFile")) = {
        .name = QStringLiteral("IdFile"), .keys = &userfileKeys, .nullGuidIsNone = true};
    // The registration date (the date the customer was added) before the last field.
    shape.columns.insert(shape.columns.end() - 1, {.name = QStringLiteral("AtpRegistrationDate"),
                                                   .source = QStringLiteral("AddDate")});
    // What the customer keeps of its accounting customer, its Id included.
    for (const BackupColumn &kept :
         {BackupColumn{.name = QStringLiteral("AtpAccountingId"),
         .source = QStringLiteral("IdCustomerQVO")},
          BackupColumn{.name = QStringLiteral("AtpAccountingKey")},
          BackupColumn{.name = QStringLiteral("AtpAccountingCode")},
          BackupColumn{.name = QStringLiteral("AtpAccountingName")},
          BackupColumn{.name = QStringLiteral("AtpAccountingForeName")},
          BackupColumn{.name = QStringLiteral("AtpAccountingCompanyName")}})
        shape.columns.push_back(kept);
    return shape;
}

QString CustomerDataSet::notRestorable(const nlohmann::ordered_json &element) const
{
    return sqlRestoreKey::unusable(element);
}

RowMap CustomerDataSet::restoredMap(const nlohmann::ordered_json &element,
                                    const std::vector<sqlJsonLink> &links) const
{
    RowMap map = RowMap::fromJson(element);
    const QString accounting = QStringLiteral("IdCustomerQVO");
    // The type has to be read before guidsToIds, which replaces the GUID with a number. Afterwards
    // an unresolved GUID could not be told from a -1 that was in the backup.
    const bool byGuid = map.value(accounting).typeId() == QMetaType::QString;
    guidsToIds(map, links);
    // Its accounting customer's GUID is not in the linked file (another company's file is
    // linked): it keeps the Id it had, for the file that holds that customer.
    const QVariant kept = map.value(QStringLiteral("AtpAccountingId"));
    // Three conditions guard the fallback: the link came as a GUID, the lookup found nothing, and
    // the kept Id is not a text. For example, an unknown GUID with AtpAccountingId 42 gives -1,
    // then 42. A link that came as a number is left alone, and so is a GUID that was found.
    if (byGuid && map.value(accounting).toLongLong() == -1 && kept.typeId() != QMetaType::QString)
        map.insert(accounting, DataUtils::checkInt(kept, -1));
    return map;
}

void CustomerDataSet::synchronization(CustomerModel &row)
{
    if (row.isEmpty())
        return;
    try {
        // An empty IdKey would select every row: it matches no stored customer.
        const CustomerModel stored = row.IdKey.isEmpty()
                                         ? CustomerModel{}
                                         : CustomerUtils::getAsync({.idKey = row.IdKey,
                                                                    .defaultFilters = false,
                                                                    .orderBy = false,
                                                                    .tableOnly = true});
        if (stored.isEmpty()) {
            // The new Id must be known before the next call, because the accounting identity
            // columns are marked writtenApart and are stored by a separate write addressed to that
            // Id.
            row.Id = CustomerUtils::insertAsync(row);
            CustomerUtils::keepAccountingIdentity(row.Id, row);
        } else if (stored.ModDate && row.ModDate &&
                   Date::compare(*stored.ModDate, CompareOperators::less, *row.ModDate, true)) {
            // The Id in the backup may belong to another row of this database. Taking the stored
            // one makes both writes below address the customer that has the same IdKey.
            row.Id = stored.Id;
            CustomerUtils::updateAsync(row);
            CustomerUtils::keepAccountingIdentity(row.Id, row);
        } else {
            // Reached when the dates are equal, when the stored one is later, or when either is
            // missing. Nothing is written, but the model still learns its Id here.
            row.Id = stored.Id;
        }
    } catch (const std::exception &error) {
        qWarning().noquote() << "**ERROR (CustomerDataSet.synchronization) =>" << error.what();
        throw;
    }
}
