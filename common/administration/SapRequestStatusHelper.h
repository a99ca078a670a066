#pragma once

#include "common/administration/SapRequestStatusModel.h"
#include "common/core/lists/TextRowMap.h"

#include <QVariantMap>

class JsonObjectView;

// Reading and writing of status labels under the file keys "code", "title" and
// "description". Never fails: a missing key or a value that is not a text reads as the empty
// text.
class SapRequestStatusHelper
{
public:
    static SapRequestStatusModel fromMap(const QVariantMap &map);
    static SapRequestStatusModel fromObject(const JsonObjectView &object);
    // The three fields in file key order.
    static TextRowMap toMap(const SapRequestStatusModel &model);
    // Compact JSON of toMap(); the empty text when the row is not isNotEmpty() or on failure.
    static QString toJsonString(const SapRequestStatusModel &model);
};
