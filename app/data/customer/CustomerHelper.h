#pragma once

#include "app/data/customer/CustomerModel.h"
#include "common/core/sql/RowMap.h"

#include <QString>

// Creation and conversions of a customer. Models are plain values: every function returns a
// new model or map and never keeps or shares the one it is given.
class CustomerHelper
{
public:
    // A fresh customer: a new GUID, the current user file (globalVar::userfileId), the four
    // dates now, civility code 1, France ("99100", "FRANCE") as birth and address country.
    static CustomerModel New();
    // An independent copy of `dataModel` keeping its Id, IdKey and links; each of its four
    // dates that is missing becomes now. State none.
    static CustomerModel New(const CustomerModel &dataModel);

    // A model from a row map, leniently: a missing or mistyped value gives the empty text,
    // false, Id -1, CivilityCode -1, or now for a date. IdCustomerQVO and IdFile are the
    // given ids when they are not -1, else the map's. Other keys are ignored; state none.
    static CustomerModel fromMap(const RowMap &map, qint64 idCustomerQVO = -1,
                                 qint64 idFileQVO = -1);

    // The backup form of a row: Id (only with `addId`) then the columns in order, with
    // AtpRegistrationDate (the AddDate text) before Comment; dates as stored text, a missing
    // one as the text "null". A non-empty `idFileQVO` (a user-file GUID) is written as IdFile;
    // a non-empty `idCustomerQVO` (an accounting-customer GUID) as both IdKey and
    // IdCustomerQVO. `calcColumns` changes nothing: the model has no computed column.
    static RowMap toMap(const CustomerModel &model, bool addId = false, bool calcColumns = false,
                        const QString &idCustomerQVO = {}, const QString &idFileQVO = {});
    // The same columns as written into CUSTOMER: a missing date is SQL NULL.
    static RowMap toStoredMap(const CustomerModel &model, bool addId = false);
    // The compact JSON of toMap; "" for an empty model or when it cannot be encoded.
    static QString toJsonString(const CustomerModel &model, bool addId = false,
                                bool calcColumns = false, const QString &idCustomerQVO = {},
                                const QString &idFileQVO = {});

    // The body of URSSAF's customer registration call: one compact JSON object, every value
    // a text (UTF-8 as is), keys in URSSAF's order. "" when the customer has no DateOfBirth
    // or the text cannot be built. Reads the model only.
    static QString toAPIJsonString(const CustomerModel &model);
};
