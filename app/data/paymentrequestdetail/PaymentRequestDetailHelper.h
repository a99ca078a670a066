#pragma once

#include "app/data/paymentrequestdetail/PaymentRequestDetailModel.h"
#include "common/core/records/sqlModelHelper.h"

// GUID texts that take the place of the ids in a backup row; an empty text keeps the number.
struct PaymentRequestDetailKeys
{
    QString idDocumentDetail; // for IdInvoiceDetail
    QString idFile;           // for IdFile
    QString idRequest;        // for IdRequest
};

struct PaymentRequestDetailJsonOptions
{
    bool addId = false;
    bool calcColumns = false; // adds nothing: the line has no computed column
    PaymentRequestDetailKeys keys;
};

// Static conversions of PaymentRequestDetailModel.
class PaymentRequestDetailHelper : public sqlModelHelper<PaymentRequestDetailModel>
{
public:
    // A fresh line: new GUID, current user file, every date now, the rest neutral.
    static PaymentRequestDetailModel New();

    // The column map: Id (with `addId`), IdKey, IdRequest, IdInvoiceDetail, IdFile, then the
    // other columns in table order; dates as yyyy-MM-dd HH:mm:ss.zzz, an unset one as the
    // text "null"; `keys` replace the ids they are given for.
    static RowMap toMap(const PaymentRequestDetailModel &model, bool addId = false,
                        bool calcColumns = false, const PaymentRequestDetailKeys &keys = {});
    // The compact JSON of toMap; "" for an empty line or when encoding fails.
    static QString toJsonString(const PaymentRequestDetailModel &model,
                                const PaymentRequestDetailJsonOptions &options = {});
};
