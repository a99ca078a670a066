#include "tests/records/RecordsFixture.h"

#include "common/core/sql/sqlite.h"
#include "tests/records/family/TestItemDataSet.h"

void RecordsFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    db = SqliteConnection::open(dir.filePath(QStringLiteral("records.db")));
    sqlite::database = db;
    createTestItemTables(*db);
}

void RecordsFixture::TearDown()
{
    sqlite::database.reset();
}

qint64 RecordsFixture::addGroup(const QString &name)
{
    return sqlite::insert(QStringLiteral("TEST_GROUP"),
                          {{QStringLiteral("IdKey"), QStringLiteral("group-") + name},
                           {QStringLiteral("Name"), name}});
}

qint64 RecordsFixture::addItem(const RowMap &map)
{
    return sqlite::insert(QStringLiteral("TEST_ITEM"), map);
}

RowMap RecordsFixture::storedItem(qint64 id)
{
    const QList<RowMap> rows =
        db->query(QStringLiteral("SELECT * FROM TEST_ITEM WHERE Id = ?"), {id});
    return rows.isEmpty() ? RowMap() : rows.first();
}

qint64 RecordsFixture::countItems()
{
    return sqlite::getRowsCountAsync(QStringLiteral("TEST_ITEM"));
}
