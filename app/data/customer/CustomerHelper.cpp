/*
 * Creates customers and converts them to and from row maps and JSON. Both map forms start from the
 * generic column mapping and then pass through withRegistrationDate, which adds the one column
 * that has no field in the model. The stored form keeps missing dates as they are, while the
 * backup form first turns them into text and may replace links with GUIDs.
 */
#include "app/data/customer/CustomerHelper.h"

#include "common/core/database/backupDateText.h"
#include "common/core/globals/globalVar.h"
#include "common/core/records/sqlColumnValue.h"
#include "common/core/records/sqlModelHelper.h"
#include "common/core/values/Guid.h"

#include <array>

namespace {

const QString registrationDate = QStringLiteral("AtpRegistrationDate");

// The names of a row map with AtpRegistrationDate before the last column (Comment), made once
// for each form so that rows share them.
const QStringList &storedNames(bool addId)
{
    // Index 0 holds the names without Id, index 1 those with it. A static local is initialised
    // once even when several threads arrive together, and the lists are only read afterwards.
    static const std::array<QStringList, 2> names = [] {
        std::array<QStringList, 2> lists;
        for (int withId = 0; withId < 2; ++withId) {
            QStringList list = CustomerModel::columns().mapNames(withId == 1, false);
            // Inserting at size - 1 puts the name just before the last one: for A, B, Comment it
            // gives A, B, AtpRegistrationDate, Comment.
            list.insert(list.size() - 1, registrationDate);
            lists[std::size_t(withId)] = list;
        }
        return lists;
    }();
    return names[addId ? 1 : 0];
}

// `map` (a generic row map) with AtpRegistrationDate taking the value of AddDate.
RowMap withRegistrationDate(const RowMap &map, bool addId)
{
    QVariantList values = map.values();
    // The value goes in at the same place as the name in storedNames, because names and values are
    // paired by position. `map` must therefore hold exactly the generic columns, made with the
    // same addId; an extra key would shift the pairs.
    values.insert(values.size() - 1, map.value(u"AddDate"));
    return RowMap(storedNames(addId), std::move(values));
}

void fillMissingDates(CustomerModel &model)
{
    // The clock is read once, so the dates filled in by one call are identical.
    const QDateTime now = QDateTime::currentDateTime();
    for (std::optional<QDateTime> *date :
         {&model.AddDate, &model.ModDate, &model.DeletedDate, &model.DateOfBirth}) {
        // An invalid date counts as missing. DeletedDate is filled too, even for a customer that
        // is not deleted, so the Deleted flag and not this date tells whether it is.
        if (!*date || !(*date)->isValid())
            *date = now;
    }
}

} // namespace

CustomerModel CustomerHelper::New()
{
    CustomerModel model;
    model.IdKey = Guid::get();
    model.IdFile = globalVar::userfileId;
    fillMissingDates(model);
    return model;
}

CustomerModel CustomerHelper::New(const CustomerModel &dataModel)
{
    CustomerModel model = dataModel;
    fillMissingDates(model);
    model.state = sqlDataSetStates::none;
    return model;
}

CustomerModel CustomerHelper::fromMap(const RowMap &map, qint64 idCustomerQVO, qint64 idFileQVO)
{
    CustomerModel model = sqlModelHelper<CustomerModel>::fromMap(map);
    // -1 means that no id was given, so it cannot be used to clear the link: the map's own value
    // then stays.
    if (idCustomerQVO != -1)
        model.IdCustomerQVO = idCustomerQVO;
    if (idFileQVO != -1)
        model.IdFile = idFileQVO;
    return model;
}

RowMap CustomerHelper::toStoredMap(const CustomerModel &model, bool addId)
{
    return withRegistrationDate(sqlModelHelper<CustomerModel>::toMap(model, addId), addId);
}

RowMap CustomerHelper::toMap(const CustomerModel &model, bool addId, bool,
                             const QString &idCustomerQVO, const QString &idFileQVO)
{
    RowMap map = sqlModelHelper<CustomerModel>::toMap(model, addId);
    // This has to come before withRegistrationDate, which copies AddDate: a missing date then
    // reads "null" in both columns.
    writeMissingDatesAsNullText<CustomerModel>(map);
    if (!idFileQVO.isEmpty())
        map.insert(QStringLiteral("IdFile"), idFileQVO);
    if (!idCustomerQVO.isEmpty()) {
        // Both keys are columns of the map already, so these calls replace values and leave the
        // number of entries that withRegistrationDate relies on unchanged.
        map.insert(QStringLiteral("IdKey"), idCustomerQVO);
        map.insert(QStringLiteral("IdCustomerQVO"), idCustomerQVO);
    }
    return withRegistrationDate(map, addId);
}

QString CustomerHelper::toJsonString(const CustomerModel &model, bool addId, bool calcColumns,
                                     const QString &idCustomerQVO, const QString &idFileQVO)
{
    if (model.isEmpty())
        return {};
    return sqlColumnValue::jsonText(toMap(model, addId, calcColumns, idCustomerQVO, idFileQVO));
}
