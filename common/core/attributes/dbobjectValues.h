#pragma once

#include "common/core/attributes/dbobjectValue.h"

// The five value families of the attribute store: the kind of each (type of `Value`, tables,
// JSON array) and the family's names.

// integer, 0
struct dbobjectintKind
{
    using Type = qint64;
    static constexpr const char *table = StoreTables::valInteger;
    static constexpr char dataSetName[] = "object_val_integer";
    static constexpr char jsonName[] = "dbobjectint";
};
using dbobjectintModel = dbobjectValueModel<dbobjectintKind>;
using dbobjectintHelper = dbobjectValueHelper<dbobjectintKind>;
using dbobjectintSql = dbobjectValueSql<dbobjectintKind>;
using dbobjectintDataSet = dbobjectValueDataSet<dbobjectintKind>;
extern template class dbobjectValueDataSet<dbobjectintKind>;

// real, 0.0
struct dbobjectdoubleKind
{
    using Type = double;
    static constexpr const char *table = StoreTables::valFloat;
    static constexpr char dataSetName[] = "object_val_float";
    static constexpr char jsonName[] = "dbobjectdouble";
};
using dbobjectdoubleModel = dbobjectValueModel<dbobjectdoubleKind>;
using dbobjectdoubleHelper = dbobjectValueHelper<dbobjectdoubleKind>;
using dbobjectdoubleSql = dbobjectValueSql<dbobjectdoubleKind>;
using dbobjectdoubleDataSet = dbobjectValueDataSet<dbobjectdoubleKind>;
extern template class dbobjectValueDataSet<dbobjectdoubleKind>;

// bool, false
struct dbobjectboolKind
{
    using Type = bool;
    static constexpr const char *table = StoreTables::valBoolean;
    static constexpr char dataSetName[] = "object_val_boolean";
    static constexpr char jsonName[] = "dbobjectbool";
};
using dbobjectboolModel = dbobjectValueModel<dbobjectboolKind>;
using dbobjectboolHelper = dbobjectValueHelper<dbobjectboolKind>;
using dbobjectboolSql = dbobjectValueSql<dbobjectboolKind>;
using dbobjectboolDataSet = dbobjectValueDataSet<dbobjectboolKind>;
extern template class dbobjectValueDataSet<dbobjectboolKind>;

// text, empty
struct dbobjectstringKind
{
    using Type = QString;
    static constexpr const char *table = StoreTables::valString;
    static constexpr char dataSetName[] = "object_val_string";
    static constexpr char jsonName[] = "dbobjectstring";
};
using dbobjectstringModel = dbobjectValueModel<dbobjectstringKind>;
using dbobjectstringHelper = dbobjectValueHelper<dbobjectstringKind>;
using dbobjectstringSql = dbobjectValueSql<dbobjectstringKind>;
using dbobjectstringDataSet = dbobjectValueDataSet<dbobjectstringKind>;
extern template class dbobjectValueDataSet<dbobjectstringKind>;

// date-time, unset; unreadable reads as now
struct dbobjectdatetimeKind
{
    using Type = std::optional<QDateTime>;
    static constexpr const char *table = StoreTables::valDatetime;
    static constexpr char dataSetName[] = "object_val_datetime";
    static constexpr char jsonName[] = "dbobjectdatetime";
};
using dbobjectdatetimeModel = dbobjectValueModel<dbobjectdatetimeKind>;
using dbobjectdatetimeHelper = dbobjectValueHelper<dbobjectdatetimeKind>;
using dbobjectdatetimeSql = dbobjectValueSql<dbobjectdatetimeKind>;
using dbobjectdatetimeDataSet = dbobjectValueDataSet<dbobjectdatetimeKind>;
extern template class dbobjectValueDataSet<dbobjectdatetimeKind>;
