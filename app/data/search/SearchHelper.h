#pragma once

#include "app/data/search/SearchModel.h"
#include "common/core/records/sqlModelHelper.h"

struct PaymentRequestModel;

// Static operations on search results.
class SearchHelper : public sqlModelHelper<SearchModel>
{
public:
    // Id -1, a new IdKey, every date the current local time, texts empty, amounts 0.
    static SearchModel New();
    // A result showing a stored payment request: its identity, URSSAF fields, amounts, status,
    // transfer, reject, send date and customer; error texts empty; an unset date becomes the
    // current local time.
    static SearchModel fromPaymentRequest(const PaymentRequestModel &request);
    // Every field under its name, Id included, in column order; dates as
    // yyyy-MM-dd HH:mm:ss.zzz, absent dates the text "null", amounts as numbers.
    static RowMap toMap(const SearchModel &row);
    // The compact JSON of toMap for a row that isNotEmpty; "" otherwise or on failure.
    static QString toJsonString(const SearchModel &row);
};
