#pragma once

#include "common/address/AddressCityModel.h"

class JsonObjectView;
class RowMap;
class JsonTextPool;

// Reading and writing of commune rows under the file keys "title", "code", "shortcode",
// "postcode" and "departmentcode". Never fails: a missing key or a value that is not a text
// reads as the empty text.
class AddressCityHelper
{
public:
    static AddressCityModel fromMap(const RowMap &map);
    // From an object of the data file; the codes that repeat from row to row share their texts
    // through `pool` when one is given.
    static AddressCityModel fromObject(const JsonObjectView &object, JsonTextPool *pool = nullptr);
    // The five fields in file key order.
    static RowMap toMap(const AddressCityModel &model);
    // Compact JSON of toMap(); the empty text when the row is not isNotEmpty() or on failure.
    static QString toJsonString(const AddressCityModel &model);
};
