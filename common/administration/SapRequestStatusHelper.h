#pragma once

#include "common/administration/SapRequestStatusModel.h"

class JsonObjectView;
class RowMap;

// Reading and writing of status labels under the file keys "code", "title" and
// "description". Never fails: a missing key or a value that is not a text reads as the empty
// text.
class SapRequestStatusHelper
{
public:
    static SapRequestStatusModel fromMap(const RowMap &map);
    static SapRequestStatusModel fromObject(const JsonObjectView &object);
    // The three fields in file key order.
    static RowMap toMap(const SapRequestStatusModel &model);
    // Compact JSON of toMap(); the empty text when the row is not isNotEmpty() or on failure.
    static QString toJsonString(const SapRequestStatusModel &model);
};
