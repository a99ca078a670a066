#include "tests/records/family/TestItemDataSet.h"

#include "common/core/records/sqlCommand.h"
#include "common/core/sql/SqliteConnection.h"

QString TestItemSql::getSelect()
{
    return QStringLiteral(
        "SELECT DISTINCT [TEST_ITEM].[Id], [TEST_ITEM].[IdKey], [TEST_ITEM].[AddDate], "
        "[TEST_ITEM].[ModDate], [TEST_ITEM].[Deleted], [TEST_ITEM].[DeletedDate], "
        "[TEST_ITEM].[Title], [TEST_ITEM].[Price], [TEST_ITEM].[Active], [TEST_ITEM].[DueDate], "
        "[TEST_ITEM].[IdGroup], [TEST_GROUP].[Name] AS GroupName ");
}

QString TestItemSql::getFrom()
{
    return QStringLiteral(
        "FROM [TEST_ITEM] LEFT JOIN [TEST_GROUP] ON [TEST_GROUP].[Id] = [TEST_ITEM].[IdGroup] ");
}

QString TestItemSql::getOrderby()
{
    return QStringLiteral("ORDER BY [TEST_ITEM].[Id] ");
}

TestItemDataSet::TestItemDataSet(const sqlDataSetOptions &options)
    : sqlDataSet(QStringLiteral("test_item"), options)
{
    useFilterEngine = true;
}

QString TestItemDataSet::getCommand(bool defaultFilters, const QString &filter, bool orderBy,
                                    bool tableOnly)
{
    sqlCommand command{
        .table = QStringLiteral("TEST_ITEM"),
        .select = TestItemSql::getSelect(),
        .from = TestItemSql::getFrom(),
        .defaultConditions = {QStringLiteral("[TEST_ITEM].[Deleted]=0")},
        .orderByClause = TestItemSql::getOrderby(),
    };
    if (idGroupFilter != -1)
        command.conditions.append(QStringLiteral("[TEST_ITEM].[IdGroup]=") +
                                  QString::number(idGroupFilter));
    return command.build(defaultFilters, filter, orderBy, tableOnly);
}

RowList<TestItemModel> TestItemDataSet::filterEngine(const RowList<TestItemModel> &rows)
{
    if (search.isEmpty())
        return rows;
    return rows.where([this](const TestItemModel &row) {
        return row.Title.contains(search, Qt::CaseInsensitive);
    });
}

std::vector<sqlJsonLink> TestItemDataSet::jsonLinks() const
{
    return {{QStringLiteral("IdGroup"), &groupKeys}};
}

void createTestItemTables(SqliteConnection &connection)
{
    connection.executeScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS TEST_GROUP (Id INTEGER PRIMARY KEY AUTOINCREMENT, "
        "IdKey TEXT, Name TEXT);"
        "CREATE TABLE IF NOT EXISTS TEST_ITEM (Id INTEGER PRIMARY KEY AUTOINCREMENT, "
        "IdKey TEXT UNIQUE, AddDate DATETIME, ModDate DATETIME, Deleted INTEGER DEFAULT 0, "
        "DeletedDate DATETIME, Title TEXT NOT NULL, Price REAL, Active INTEGER, "
        "DueDate DATETIME, IdGroup INTEGER);"));
}
