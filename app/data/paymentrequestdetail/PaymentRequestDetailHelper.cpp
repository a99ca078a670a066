#include "app/data/paymentrequestdetail/PaymentRequestDetailHelper.h"

#include "app/data/paymentrequest/UnsetDates.h"
#include "common/core/database/backupDateText.h"
#include "common/core/globals/globalVar.h"
#include "common/core/records/sqlColumnValue.h"
#include "common/core/values/Guid.h"

namespace {

void replaceDetailWhenGiven(RowMap &map, const QString &column, const QString &guid)
{
    if (!guid.isEmpty())
        map.insert(column, guid);
}

} // namespace

PaymentRequestDetailModel PaymentRequestDetailHelper::New()
{
    PaymentRequestDetailModel model;
    model.IdKey = Guid::get();
    model.IdFile = globalVar::userfileId;
    setUnsetDates(model, QDateTime::currentDateTime());
    return model;
}

RowMap PaymentRequestDetailHelper::toMap(const PaymentRequestDetailModel &model, bool addId,
                                         bool calcColumns, const PaymentRequestDetailKeys &keys)
{
    RowMap map = sqlModelHelper::toMap(model, addId, calcColumns);
    writeMissingDatesAsNullText<PaymentRequestDetailModel>(map);
    replaceDetailWhenGiven(map, QStringLiteral("IdRequest"), keys.idRequest);
    replaceDetailWhenGiven(map, QStringLiteral("IdInvoiceDetail"), keys.idDocumentDetail);
    replaceDetailWhenGiven(map, QStringLiteral("IdFile"), keys.idFile);
    return map;
}

QString PaymentRequestDetailHelper::toJsonString(const PaymentRequestDetailModel &model,
                                                 const PaymentRequestDetailJsonOptions &options)
{
    if (!model.isNotEmpty())
        return {};
    return sqlColumnValue::jsonText(toMap(model, options.addId, options.calcColumns, options.keys));
}
