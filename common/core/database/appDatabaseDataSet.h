#pragma once

#include "common/core/database/appDatabaseModel.h"
#include "common/core/records/sqlDataSet.h"

#include <functional>

// SQL pieces of DATABASE.
class appDatabaseSql
{
public:
    static QString getSelect();
    static QString getFrom();
    static QString getOrderby();
};

// The rows of DATABASE (one in practice), named "database" in backups. No default condition
// (the table has no Deleted column); ordered by Id.
//
// toJson writes the rows without Id. fromJson restores each backed-up row into row 1 of the
// table (synchronization), so this database takes the backed-up GUID and dates; a failed
// write is reported on the debug output and ends the import. An element without a usable
// IdKey is skipped: the identity of this database is never emptied.
class appDatabaseDataSet : public sqlDataSet<appDatabaseModel>
{
public:
    explicit appDatabaseDataSet(std::function<void(int)> onProgress = {});

    QString getCommand(bool defaultFilters, const QString &filter, bool orderBy,
                       bool tableOnly) override;
    appDatabaseModel fromMap(const RowMap &map) override;
    RowMap toMap(const appDatabaseModel &model, bool addId = false,
                 bool calcColumns = false) override;
    void synchronization(appDatabaseModel &row) override;
    QString notRestorable(const nlohmann::ordered_json &element) const override;
};
