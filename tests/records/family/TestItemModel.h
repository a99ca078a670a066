#pragma once

#include "common/core/records/sqlColumn.h"
#include "common/core/records/sqlDataSetModel.h"
#include "common/core/records/sqlModelHelper.h"

#include <QDateTime>
#include <QString>

#include <optional>

// A small table family used to exercise the record framework: the common columns, a text, a
// real, a boolean, a date, a foreign id to TEST_GROUP and a computed column from the join.
struct TestItemModel : sqlDataSetModel
{
    qint64 Id = -1;
    QString IdKey;
    std::optional<QDateTime> AddDate;
    std::optional<QDateTime> ModDate;
    bool Deleted = false;
    std::optional<QDateTime> DeletedDate;
    QString Title;
    double Price = 0;
    bool Active = false;
    std::optional<QDateTime> DueDate;
    qint64 IdGroup = -1;
    QString GroupName; // computed: the name of the group, from the join

    static const sqlColumns<TestItemModel> &columns();
};

using TestItemHelper = sqlModelHelper<TestItemModel>;
