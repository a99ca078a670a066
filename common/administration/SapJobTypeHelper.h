#pragma once

#include "common/administration/SapJobTypeModel.h"
#include "common/core/lists/TextRowMap.h"

#include <QVariantMap>

class JsonObjectView;

// Reading and writing of job types under the file keys "category", "code", "title" and
// "shorttitle". Never fails: a missing key or a value that is not a text reads as the empty
// text.
class SapJobTypeHelper
{
public:
    static SapJobTypeModel fromMap(const QVariantMap &map);
    static SapJobTypeModel fromObject(const JsonObjectView &object);
    // The four fields in file key order.
    static TextRowMap toMap(const SapJobTypeModel &model);
    // Compact JSON of toMap(); the empty text when the row is not isNotEmpty() or on failure.
    static QString toJsonString(const SapJobTypeModel &model);
};
