#include "app/data/customer/CustomerDataSet.h"

#include "app/data/customer/CustomerHelper.h"
#include "app/data/customer/CustomerSql.h"
#include "app/data/customer/CustomerUtils.h"
#include "common/core/records/sqlRestoreKey.h"
#include "common/core/values/Date.h"

#include <QDebug>

CustomerDataSet::CustomerDataSet(const sqlDataSetOptions &options)
    : sqlDataSet(QStringLiteral("customer"), options)
{
}

QString CustomerDataSet::guidOf(const linkPrimaryKeyGuidList &keys, qint64 id)
{
    const QString guid = keys.getGuidFromId(id);
    return guid == u"null" ? QString() : guid;
}

CustomerModel CustomerDataSet::row() const
{
    if (currentIndex < 0 || currentIndex >= rows().size())
        return CustomerHelper::New();
    return rows()[currentIndex];
}

QString CustomerDataSet::getCommand(bool defaultFilters, const QString &filter, bool orderBy,
                                    bool tableOnly)
{
    const QString &t = CustomerSql::t;
    sqlCommand command = CustomerSql::command(true);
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
    return CustomerHelper::toMap(row, false, false,
                                 guidOf(accountingCustomerKeys, row.IdCustomerQVO),
                                 guidOf(userfileKeys, row.IdFile));
}

BackupRowShape CustomerDataSet::backupRowShape() const
{
    BackupRowShape shape = BackupRowShape::ofModel<CustomerModel>({}, true);
    *shape.column(QStringLiteral("IdKey")) = {.name = QStringLiteral("IdKey"),
                                              .keys = &accountingCustomerKeys,
                                              .keySource = QStringLiteral("IdCustomerQVO"),
                                              .nullGuidIsNone = true};
    *shape.column(QStringLiteral("IdCustomerQVO")) = {.name = QStringLiteral("IdCustomerQVO"),
                                                      .keys = &accountingCustomerKeys,
                                                      .nullGuidIsNone = true};
    *shape.column(QStringLiteral("IdFile")) = {
        .name = QStringLiteral("IdFile"), .keys = &userfileKeys, .nullGuidIsNone = true};
    // The registration date (the date the customer was added) before the last field.
    shape.columns.insert(shape.columns.end() - 1, {.name = QStringLiteral("AtpRegistrationDate"),
                                                   .source = QStringLiteral("AddDate")});
    return shape;
}

QString CustomerDataSet::notRestorable(const nlohmann::ordered_json &element) const
{
    return sqlRestoreKey::unusable(element);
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
            row.Id = CustomerUtils::insertAsync(row);
        } else if (stored.ModDate && row.ModDate &&
                   Date::compare(*stored.ModDate, CompareOperators::less, *row.ModDate, true)) {
            row.Id = stored.Id;
            CustomerUtils::updateAsync(row);
        } else {
            row.Id = stored.Id;
        }
    } catch (const std::exception &error) {
        qWarning().noquote() << "**ERROR (CustomerDataSet.synchronization) =>" << error.what();
        throw;
    }
}
