#pragma once

#include "common/administration/SapJobTypeModel.h"

class JsonObjectView;
class RowMap;

// Reading and writing of job types under the file keys "category", "code", "title" and
// "shorttitle". Never fails: a missing key or a value that is not a text reads as the empty
// text.
class SapJobTypeHelper
{
public:
    static SapJobTypeModel fromMap(const RowMap &map);
    static SapJobTypeModel fromObject(const JsonObjectView &object);
    // The four fields in file key order.
    static RowMap toMap(const SapJobTypeModel &model);
    // Compact JSON of toMap(); the empty text when the row is not isNotEmpty() or on failure.
    static QString toJsonString(const SapJobTypeModel &model);
};
