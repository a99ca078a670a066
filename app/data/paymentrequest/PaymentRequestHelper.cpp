/*
 * Creates payment requests and turns them into column maps and JSON. toMap adapts the generic map
 * of sqlModelHelper to the backup form, and toJsonString encodes that same map, so a change in
 * toMap shows in both.
 */
#include "app/data/paymentrequest/PaymentRequestHelper.h"

#include "app/data/paymentrequest/UnsetDates.h"
#include "common/core/database/backupDateText.h"
#include "common/core/globals/globalVar.h"
#include "common/core/records/sqlColumnValue.h"
#include "common/core/values/Guid.h"

namespace {

void replaceWhenGiven(RowMap &map, const QString &column, const QString &guid)
{
    if (!guid.isEmpty())
        map.insert(column, guid);
}

} // namespace

PaymentRequestModel PaymentRequestHelper::New()
{
    PaymentRequestModel model;
    model.IdKey = Guid::get();
    model.IdFile = globalVar::userfileId;
    // The clock is read once, so the dates filled here share the same instant.
    setUnsetDates(model, QDateTime::currentDateTime());
    return model;
}

PaymentRequestModel PaymentRequestHelper::New(const PaymentRequestModel &dataModel)
{
    PaymentRequestModel model = dataModel;
    setUnsetDates(model, QDateTime::currentDateTime());
    return model;
}

RowMap PaymentRequestHelper::toMap(const PaymentRequestModel &model, bool addId, bool calcColumns,
                                   const PaymentRequestKeys &keys)
{
    RowMap map = sqlModelHelper::toMap(model, addId, calcColumns);
    // Removed after the generic map is built, so calcColumns cannot bring it in.
    map.remove(u"CustomerDesc");
    writeMissingDatesAsNullText<PaymentRequestModel>(map);
    // The keys come last because insert overwrites the number already stored under the column.
    replaceWhenGiven(map, QStringLiteral("IdCustomer"), keys.idCustomer);
    replaceWhenGiven(map, QStringLiteral("IdInvoice"), keys.idDocument);
    replaceWhenGiven(map, QStringLiteral("IdFile"), keys.idFile);
    return map;
}

QString PaymentRequestHelper::toJsonString(const PaymentRequestModel &model,
                                           const PaymentRequestJsonOptions &options)
{
    // A request from New() passes this test even before it is stored, since it already has a date.
    if (!model.isNotEmpty())
        return {};
    return sqlColumnValue::jsonText(toMap(model, options.addId, options.calcColumns, options.keys));
}
