#pragma once

#include "common/core/database/userfileModel.h"
#include "common/core/records/sqlDataSet.h"

#include <functional>

// SQL pieces of USERFILE.
class userfileSql
{
public:
    static QString getSelect();
    static QString getFrom();
    static QString getOrderby();
};

// The user files, named "userfile". Built without the default condition (not deleted), so
// `fill` reads every row, deleted ones included; ordered by title, then Id.
//
// The business stores set `sqlitedatabase` to the accounting connection and call
// fill({.createKeyGuidList = true}) to get the id and GUID pairs of the user files in
// `keyGuidList`. On the main database, which has no USERFILE table, fill throws SqlError.
class userfileDataSet : public sqlDataSet<userfileModel>
{
public:
    explicit userfileDataSet(std::function<void(int)> onProgress = {});

    QString getCommand(bool defaultFilters, const QString &filter, bool orderBy,
                       bool tableOnly) override;
    userfileModel fromMap(const RowMap &map) override;
    // userfileHelper::toMap: the password is never written out.
    RowMap toMap(const userfileModel &model, bool addId = false, bool calcColumns = false) override;
};
