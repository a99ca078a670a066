#pragma once

#include "app/data/paymentrequest/PaymentRequestModel.h"
#include "common/core/records/sqlModelHelper.h"

// GUID texts that take the place of the ids in a backup row; an empty text keeps the number.
struct PaymentRequestKeys
{
    QString idCustomer; // for IdCustomer
    QString idDocument; // for IdInvoice
    QString idFile;     // for IdFile
};

struct PaymentRequestJsonOptions
{
    bool addId = false;
    bool calcColumns = false; // adds nothing: CustomerDesc is never written
    PaymentRequestKeys keys;
};

// Static conversions of PaymentRequestModel.
class PaymentRequestHelper : public sqlModelHelper<PaymentRequestModel>
{
public:
    // A fresh request: new GUID, current user file, every date now, the rest neutral.
    static PaymentRequestModel New();
    // A copy of every field of `dataModel` (same Id and IdKey); each unset date becomes now.
    static PaymentRequestModel New(const PaymentRequestModel &dataModel);

    // The column map: Id (with `addId`), IdKey, IdCustomer, IdInvoice, IdFile, then the other
    // columns in table order; dates as yyyy-MM-dd HH:mm:ss.zzz, an unset one as the text
    // "null"; `keys` replace the ids they are given for. CustomerDesc is never in it.
    static RowMap toMap(const PaymentRequestModel &model, bool addId = false,
                        bool calcColumns = false, const PaymentRequestKeys &keys = {});
    // The compact JSON of toMap; "" for an empty record or when encoding fails.
    static QString toJsonString(const PaymentRequestModel &model,
                                const PaymentRequestJsonOptions &options = {});
    // The URSSAF message of a stored request; "" with a diagnostic line when it cannot be made
    // (request not stored, an unset date, an amount that is not finite or beyond
    // Numeric::maxAmount).
    static QString toAPIJsonString(const PaymentRequestModel &model);
    // The invoice number as the message carries it (numFactureTiers): the accounting file's
    // number without the blanks and line ends around it, which name the same invoice.
    static QString sentInvoiceNo(const PaymentRequestModel &model);
};
