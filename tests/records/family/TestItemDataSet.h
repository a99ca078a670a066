#pragma once

#include "common/core/records/sqlDataSet.h"
#include "tests/records/family/TestItemModel.h"

class SqliteConnection;

// SQL pieces of TEST_ITEM, each ending with a blank.
class TestItemSql
{
public:
    static QString getSelect();
    static QString getFrom();
    static QString getOrderby();
};

// Rows of TEST_ITEM. Default condition: not deleted. In memory: `search` keeps the rows whose
// title contains it (any case). Backups write IdGroup as the group's GUID from `groupKeys`.
class TestItemDataSet : public sqlDataSet<TestItemModel>
{
public:
    explicit TestItemDataSet(const sqlDataSetOptions &options = {});

    QString search;
    qint64 idGroupFilter = -1;
    linkPrimaryKeyGuidList groupKeys;

    QString getCommand(bool defaultFilters, const QString &filter, bool orderBy,
                       bool tableOnly) override;
    RowList<TestItemModel> filterEngine(const RowList<TestItemModel> &rows) override;
    std::vector<sqlJsonLink> jsonLinks() const override;
};

// Creates TEST_GROUP and TEST_ITEM (IdKey unique, Title not null) on `connection`.
void createTestItemTables(SqliteConnection &connection);
