#include "app/data/schema/database.h"
#include "common/core/database/appDatabaseDB.h"
#include "common/core/lists/combobox.h"
#include "common/core/sql/SqliteTransaction.h"
#include "common/core/sql/sqlite.h"
#include "tests/schema/OwnDatabaseFixture.h"

namespace {

// Every table that clear empties, in its order.
const QStringList emptiedTables{
    "CUSTOMER",          "PAYMENT_REQUEST",    "PAYMENT_REQUEST_DETAIL", "USERFILE",
    "COMBODATA",         "OBJECT_CLASS",       "OBJECT_ATTRIBUTE",       "OBJECT_VAL_INTEGER",
    "OBJECT_VAL_FLOAT",  "OBJECT_VAL_BOOLEAN", "OBJECT_VAL_STRING",      "OBJECT_VAL_DATETIME",
    "OBJECT_VAL_BINARY", "OBJECT_VAL_COLOR",   "OBJECT_VAL_MEMO"};

// A file as the program leaves it after a few weeks of use: every table holds rows.
class SchemaClearTest : public OwnDatabaseFixture
{
protected:
    void SetUp() override
    {
        OwnDatabaseFixture::SetUp();
        createAttributeStoreTables();
        database::checkTable();
        database::updateTable();
        db->executeScript(QStringLiteral(
            "CREATE TABLE [USERFILE] ([Id] INTEGER PRIMARY KEY AUTOINCREMENT, [Title] TEXT);"));
        identity = appDatabaseDB::getIdKey();
        SqliteTransaction transaction(*db);
        db->execute(QStringLiteral("INSERT INTO [DATABASEINFO] ([Version]) VALUES (?)"),
                    {QStringLiteral("1.0.0")});
        for (const QString &table : emptiedTables) {
            for (int row = 0; row < 3; ++row)
                db->execute(QStringLiteral("INSERT INTO [%1] DEFAULT VALUES").arg(table));
        }
        transaction.commit();
    }

    // Makes every deletion from `table` fail, as a locked or damaged table would.
    void makeDeletionFail(const QString &table)
    {
        db->execute(QStringLiteral("CREATE TRIGGER [fail_delete] BEFORE DELETE ON [%1] "
                                   "BEGIN SELECT RAISE(ABORT, 'forced failure'); END")
                        .arg(table));
    }

    qint64 insertCustomer()
    {
        db->execute(QStringLiteral("INSERT INTO [CUSTOMER] ([LastName]) VALUES (?)"),
                    {QStringLiteral("Durand")});
        return db->lastInsertRowId();
    }

    QString identity;
};

} // namespace

TEST_F(SchemaClearTest, emptiesTheUserDataAndKeepsTheFileIdentity)
{
    ASSERT_EQ(identity.size(), 36);

    EXPECT_TRUE(database::clear());

    for (const QString &table : emptiedTables)
        EXPECT_EQ(rowCount(table), 0) << table.toStdString();
    EXPECT_EQ(insertCustomer(), 1) << "counters start again at 1";
    db->execute(QStringLiteral("INSERT INTO [PAYMENT_REQUEST] DEFAULT VALUES"));
    EXPECT_EQ(db->lastInsertRowId(), 1);
    EXPECT_EQ(rowCount(QStringLiteral("DATABASE")), 1);
    EXPECT_EQ(appDatabaseDB::getIdKey(), identity);
    EXPECT_EQ(rowCount(QStringLiteral("DATABASEINFO")), 1);
    EXPECT_FALSE(db->inTransaction());
}

TEST_F(SchemaClearTest, passesOverListedTablesTheFileDoesNotHold)
{
    db->executeScript(QStringLiteral("DROP TABLE [USERFILE]; DROP TABLE [OBJECT_VAL_COLOR];"));

    EXPECT_TRUE(database::clear());

    for (const QString &table : sqlite::tableListAsync()) {
        if (emptiedTables.contains(table)) {
            EXPECT_EQ(rowCount(table), 0) << table.toStdString();
        }
    }
    EXPECT_EQ(insertCustomer(), 1);
    EXPECT_EQ(rowCount(QStringLiteral("DATABASEINFO")), 1);
}

TEST_F(SchemaClearTest, aFailureAnywhereLeavesEveryTableAsItWas)
{
    // First, middle and last of the tables emptied.
    for (const char *failing : {"CUSTOMER", "COMBODATA", "OBJECT_VAL_MEMO"}) {
        SCOPED_TRACE(failing);
        makeDeletionFail(QString::fromLatin1(failing));
        const QStringList content = contentSnapshot();

        EXPECT_FALSE(database::clear());

        EXPECT_EQ(contentSnapshot(), content) << "nothing half-emptied";
        EXPECT_FALSE(db->inTransaction());
        db->execute(QStringLiteral("DROP TRIGGER [fail_delete]"));
    }
    EXPECT_EQ(insertCustomer(), 4) << "the counters were not reset either";
    EXPECT_TRUE(database::clear()) << "a later attempt succeeds";
    EXPECT_EQ(rowCount(QStringLiteral("COMBODATA")), 0);
}

TEST_F(SchemaClearTest, withoutAnOpenDatabaseItReportsFailure)
{
    sqlite::database.reset();
    EXPECT_FALSE(database::clear());
}

TEST_F(SchemaClearTest, theComboBoxListIsEmptiedAndReloadedAfterClearing)
{
    combobox::list().append(dataComboboxItem{7, QStringLiteral("stale"), QString()});
    ASSERT_TRUE(database::clear());
    EXPECT_TRUE(database::initComboBox());
    EXPECT_EQ(combobox::list().length(), 0);

    db->execute(QStringLiteral("DROP TABLE [COMBODATA]"));
    EXPECT_FALSE(database::initComboBox());
}
