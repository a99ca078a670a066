// Start-up of the main database: data folders, the attribute-store tables with their indexes,
// DATABASEINFO, and what a second start or a missing table does.

#include "common/core/attributes/dbObject.h"
#include "common/core/database/DataFolderError.h"
#include "common/core/database/DatabaseFile.h"
#include "common/core/database/StoreSchema.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/core/storage/PreferenceStore.h"
#include "common/core/storage/pathUtils.h"
#include "tests/attributes/AttributesFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace {

const QStringList valueTables = {"OBJECT_VAL_BINARY", "OBJECT_VAL_BOOLEAN", "OBJECT_VAL_DATETIME",
                                 "OBJECT_VAL_FLOAT",  "OBJECT_VAL_INTEGER", "OBJECT_VAL_MEMO",
                                 "OBJECT_VAL_STRING", "OBJECT_VAL_COLOR"};

// Indexed columns of each table, in creation order.
std::map<QString, QStringList> expectedIndexes()
{
    std::map<QString, QStringList> indexes{
        {"OBJECT_ATTRIBUTE", {"IdKey", "Deleted", "DeletedDate", "Name", "TypeOfValue"}},
        {"OBJECT_CLASS", {"IdKey", "Deleted", "DeletedDate", "Name"}},
        {"DATABASEINFO", {"GUID"}},
    };
    for (const QString &table : valueTables)
        indexes[table] = {"IdKey", "Deleted", "DeletedDate", "IdFile",
                          "IdRef", "IdClass", "IdAttribute", "Value"};
    return indexes;
}

// The schema as sqlite_master holds it, by object name.
std::map<QString, QString> schemaSnapshot()
{
    std::map<QString, QString> snapshot;
    const QList<RowMap> objects = sqlite::connection().query(
        QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"));
    for (const RowMap &object : objects)
        snapshot[object.value(u"name").toString()] = object.value(u"type").toString() + u'|' +
                                                     object.value(u"tbl_name").toString() + u'|' +
                                                     object.value(u"sql").toString();
    return snapshot;
}

class DatabaseInitialiseTest : public AttributesTest
{
};

TEST_F(DatabaseInitialiseTest, FirstStartCreatesTheFoldersTheFileAndTheStoreTables)
{
    const QDir root(current.path());
    for (const char *folder :
         {"appdatas/data/files", "appdatas/data/images", "appdatas/data/pdf",
          "appdatas/data/sqlite", "appdatas/data/xml", "appdatas/data/json", "appdatas/backup",
          "appdatas/reports", "appdatas/update", "appdatas/temp"})
        EXPECT_TRUE(root.exists(QString::fromLatin1(folder))) << folder;
    EXPECT_TRUE(
        QFile::exists(root.filePath(QStringLiteral("appdatas/data/sqlite/quarvo_desk.db"))));
    EXPECT_EQ(DatabaseFile::fileName(), QStringLiteral("quarvo_desk.db"));

    QStringList tables = sqlite::tableListAsync();
    tables.removeIf([](const QString &name) { return name.startsWith(u"sqlite_"); });
    QStringList expectedTables = valueTables;
    expectedTables << "OBJECT_ATTRIBUTE"
                   << "OBJECT_CLASS"
                   << "DATABASEINFO";
    expectedTables.sort();
    EXPECT_EQ(tables, expectedTables);

    // Every index is named after its table and its one column.
    std::map<QString, QStringList> found;
    const QList<RowMap> indexes =
        rows(QStringLiteral("SELECT m.name, m.tbl_name, i.name AS col FROM sqlite_master m, "
                            "pragma_index_info(m.name) i "
                            "WHERE m.type = 'index' ORDER BY m.rowid"));
    for (const RowMap &index : indexes) {
        const QString table = index.value(u"tbl_name").toString();
        const QString column = index.value(u"col").toString();
        EXPECT_EQ(index.value(u"name").toString(), table + u'_' + column);
        found[table].append(column);
    }
    EXPECT_EQ(found, expectedIndexes());
}

TEST_F(DatabaseInitialiseTest, StatementsAreStoredAsWritten)
{
    struct Case
    {
        const char *name;
        const char *sql;
    };
    const Case cases[] = {
        {"OBJECT_ATTRIBUTE",
         "CREATE TABLE[OBJECT_ATTRIBUTE]([Id] INTEGER PRIMARY KEY AUTOINCREMENT, [IdKey] TEXT, "
         "[AddDate] DATETIME, [ModDate] DATETIME, [Deleted] BOOLEAN, [DeletedDate] DATETIME, "
         "[Name] TEXT, [TypeOfValue] INTEGER)"},
        {"OBJECT_CLASS",
         "CREATE TABLE[OBJECT_CLASS]([Id] INTEGER PRIMARY KEY AUTOINCREMENT, [IdKey] TEXT, "
         "[AddDate] DATETIME, [ModDate] DATETIME, [Deleted] BOOLEAN, [DeletedDate] DATETIME, "
         "[Name] TEXT)"},
        {"OBJECT_VAL_STRING",
         "CREATE TABLE[OBJECT_VAL_STRING]([Id] INTEGER PRIMARY KEY AUTOINCREMENT, [IdKey] TEXT, "
         "[IdFile] INTEGER, [IdRef] INTEGER, [IdClass] INTEGER, [IdAttribute] INTEGER, "
         "[AddDate] DATETIME, [ModDate] DATETIME, [Deleted] BOOLEAN, [DeletedDate] DATETIME, "
         "[Value] TEXT)"},
        {"OBJECT_VAL_FLOAT",
         "CREATE TABLE[OBJECT_VAL_FLOAT]([Id] INTEGER PRIMARY KEY AUTOINCREMENT, [IdKey] TEXT, "
         "[IdFile] INTEGER, [IdRef] INTEGER, [IdClass] INTEGER, [IdAttribute] INTEGER, "
         "[AddDate] DATETIME, [ModDate] DATETIME, [Deleted] BOOLEAN, [DeletedDate] DATETIME, "
         "[Value] FLOAT DEFAULT 0)"},
        {"OBJECT_VAL_STRING_IdKey",
         "CREATE INDEX [OBJECT_VAL_STRING_IdKey] ON [OBJECT_VAL_STRING]([IdKey])"},
        {"DATABASEINFO",
         "CREATE TABLE [DATABASEINFO] ([Id] INTEGER PRIMARY KEY AUTOINCREMENT, [AddDate] DATETIME, "
         "[ModDate] DATETIME, [Version] FLOAT, [GUID] TEXT)"},
        {"DATABASEINFO_GUID", "CREATE INDEX [DATABASEINFO_GUID] ON [DATABASEINFO] ([GUID])"},
    };
    for (const Case &c : cases) {
        // SQLite keeps the text from the table name on, after its own "CREATE TABLE ".
        const QString stored = QString::fromLatin1(c.sql).replace(QStringLiteral("CREATE TABLE["),
                                                                  QStringLiteral("CREATE TABLE ["));
        EXPECT_EQ(scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"),
                         {QString::fromLatin1(c.name)})
                      .toString(),
                  stored)
            << c.name;
    }
    const QList<StoreTable> &tables = StoreSchema::storeTables();
    const auto string = std::find_if(tables.cbegin(), tables.cend(), [](const StoreTable &table) {
        return table.name == u"OBJECT_VAL_STRING";
    });
    ASSERT_NE(string, tables.cend());
    EXPECT_EQ(string->createStatement, QString::fromLatin1(cases[2].sql));

    // Value-table columns are the declared kinds of Value.
    const std::map<QString, QString> declarations{
        {"OBJECT_VAL_BINARY", "BINARY"},     {"OBJECT_VAL_BOOLEAN", "BOOLEAN"},
        {"OBJECT_VAL_DATETIME", "DATETIME"}, {"OBJECT_VAL_FLOAT", "FLOAT"},
        {"OBJECT_VAL_INTEGER", "INTEGER"},   {"OBJECT_VAL_MEMO", "MEMO"},
        {"OBJECT_VAL_STRING", "TEXT"},       {"OBJECT_VAL_COLOR", "TEXT"}};
    for (const auto &[table, declaration] : declarations)
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT type FROM pragma_table_info(?) WHERE name = 'Value'"),
                   {table})
                .toString(),
            declaration)
            << table.toStdString();
}

TEST_F(DatabaseInitialiseTest, DatabaseInfoHoldsOneRowWithVersionOneAndAGuid)
{
    const QList<RowMap> info = rows(QStringLiteral("SELECT * FROM DATABASEINFO"));
    ASSERT_EQ(info.size(), 1);
    EXPECT_EQ(info[0].value(u"Id").toLongLong(), 1);
    EXPECT_EQ(info[0].value(u"Version").toDouble(), 1.0);
    static const QRegularExpression guid(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-1[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    EXPECT_TRUE(guid.match(info[0].value(u"GUID").toString()).hasMatch())
        << info[0].value(u"GUID").toString().toStdString();
    static const QRegularExpression localTime(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    EXPECT_TRUE(localTime.match(info[0].value(u"AddDate").toString()).hasMatch());
    EXPECT_EQ(info[0].value(u"AddDate"), info[0].value(u"ModDate"));
}

TEST_F(DatabaseInitialiseTest, StartUpTraceIsInThePreferenceStore)
{
    PreferenceStore &store = PreferenceStore::shared();
    const QString traced = QStringLiteral("trace");
    EXPECT_EQ(store.getString(QStringLiteral("openDatabase")), traced);
    EXPECT_EQ(store.getString(QStringLiteral("sqliteInit")), traced);
    EXPECT_EQ(store.getString(QStringLiteral("OBJECT_ATTRIBUTE")), traced);
    EXPECT_EQ(store.getString(QStringLiteral("OBJECT_CLASS")), traced);
    EXPECT_EQ(store.getString(QStringLiteral("dbPath")), databaseFile());
    EXPECT_EQ(store.getString(QStringLiteral("dbSqlitePath")), pathUtils::dbSqlitePath());
    EXPECT_EQ(store.getString(QStringLiteral("dataPath")), pathUtils::dbFilesPath());
    EXPECT_TRUE(store.getString(QStringLiteral("isWindows")).has_value());
}

TEST_F(DatabaseInitialiseTest, SecondStartChangesNothing)
{
    ASSERT_TRUE(dbObject::setStringValue("company", "numnova", "123456789", -1));
    const auto schema = schemaSnapshot();
    const QList<RowMap> info = rows(QStringLiteral("SELECT * FROM DATABASEINFO"));

    start();

    EXPECT_EQ(schemaSnapshot(), schema);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM DATABASEINFO")), info);
    EXPECT_EQ(dbObject::getStringValue("company", "numnova", -1), QStringLiteral("123456789"));
}

TEST_F(DatabaseInitialiseTest, DroppedTableIsRecreatedAloneWithItsIndexes)
{
    ASSERT_TRUE(dbObject::setBoolValue("customer", "showAll", false, -1));
    const auto schema = schemaSnapshot();
    const auto storeRows = [] {
        return rows(QStringLiteral("SELECT * FROM OBJECT_CLASS")) +
               rows(QStringLiteral("SELECT * FROM OBJECT_ATTRIBUTE")) +
               rows(QStringLiteral("SELECT * FROM OBJECT_VAL_BOOLEAN"));
    };
    const QList<RowMap> kept = storeRows();
    const QList<RowMap> info = rows(QStringLiteral("SELECT * FROM DATABASEINFO"));
    exec(QStringLiteral("DROP TABLE OBJECT_VAL_MEMO"));
    ASSERT_NE(schemaSnapshot(), schema);

    start();

    EXPECT_EQ(schemaSnapshot(), schema);
    EXPECT_EQ(storeRows(), kept);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM DATABASEINFO")), info);
    EXPECT_FALSE(dbObject::getBoolValue("customer", "showAll", true, -1));
}

TEST_F(DatabaseInitialiseTest, TableWhoseIndexFailsIsNotLeftHalfMade)
{
    exec(QStringLiteral("DROP TABLE OBJECT_VAL_MEMO"));
    // An index of that name already exists elsewhere, so the table's last index cannot be made.
    exec(QStringLiteral("CREATE INDEX [OBJECT_VAL_MEMO_Value] ON [OBJECT_VAL_COLOR]([Value])"));

    EXPECT_THROW(start(), SqlError);

    EXPECT_FALSE(sqlite::tableExistAsync(QStringLiteral("OBJECT_VAL_MEMO")));
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT COUNT(*) FROM sqlite_master WHERE tbl_name = 'OBJECT_VAL_MEMO'"))
                  .toLongLong(),
              0);
}

TEST_F(DatabaseInitialiseTest, FolderThatCannotBeCreatedStopsTheStart)
{
    TempCurrentDir other;
    // A file where the data folder should be.
    QFile blocker(other.filePath(QStringLiteral("appdatas")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    try {
        start();
        FAIL() << "start succeeded";
    } catch (const DataFolderError &error) {
        EXPECT_EQ(error.folder(), pathUtils::dbFilesPath());
        EXPECT_TRUE(error.message().contains(pathUtils::dbFilesPath()));
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Impossible de créer")));
    }
    EXPECT_FALSE(QFile::exists(other.filePath(QStringLiteral("quarvo_desk.db"))));
}

} // namespace
