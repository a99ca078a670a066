#include "common/core/sql/SqlError.h"
#include "common/core/sql/sqlite.h"
#include "tests/records/RecordsFixture.h"

#include <QDateTime>

#include <sqlite3.h>

namespace {

using SqliteOperationsTest = RecordsFixture;

const QString item = QStringLiteral("TEST_ITEM");

RowMap titled(const QString &title)
{
    return {{QStringLiteral("Title"), title}};
}

TEST_F(SqliteOperationsTest, storesHostileTextVerbatimEverywhereItIsBound)
{
    const QString hostile = QStringLiteral("x'); DROP TABLE t;--");
    db->executeScript(QStringLiteral("CREATE TABLE t (Id INTEGER PRIMARY KEY, Name TEXT)"));

    const qint64 id = sqlite::insert(QStringLiteral("t"), {{QStringLiteral("Name"), hostile}});
    sqlite::update(QStringLiteral("t"), {{QStringLiteral("Name"), hostile + hostile}}, {id});
    sqlite::insert(QStringLiteral("t"), {{QStringLiteral("Name"), hostile}});

    EXPECT_TRUE(sqlite::tableExistAsync(QStringLiteral("t")));
    EXPECT_EQ(
        sqlite::getIdAsync(QStringLiteral("t"), QStringLiteral("Name = ?"), {hostile + hostile}),
        id);
    EXPECT_EQ(sqlite::getRowsCountAsync(QStringLiteral("t"), QStringLiteral("Name = ?"), {hostile}),
              1);
    EXPECT_EQ(sqlite::deleteAsync(QStringLiteral("t"), QStringLiteral("Name = ?"), {hostile}), 1);
    const QList<RowMap> rows = db->query(QStringLiteral("SELECT Name FROM t"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().value(u"Name"), hostile + hostile);
}

TEST_F(SqliteOperationsTest, deletingAWholeTableResetsItsIdsButAConditionDoesNot)
{
    for (const char *title : {"a", "b", "c"})
        addItem(titled(QString::fromLatin1(title)));

    EXPECT_EQ(sqlite::deleteAsync(item, QStringLiteral("[Title] = ?"), {QStringLiteral("c")}), 1);
    EXPECT_EQ(addItem(titled(QStringLiteral("d"))), 4);

    EXPECT_EQ(sqlite::deleteAsync(item.toLower()), 3);
    EXPECT_EQ(countItems(), 0);
    EXPECT_EQ(addItem(titled(QStringLiteral("e"))), 1);
}

TEST_F(SqliteOperationsTest, deletingAWholeTableWorksWithoutAnyAutoincrementTable)
{
    // SQLite creates sqlite_sequence only with the first AUTOINCREMENT table.
    sqlite::database = SqliteConnection::open(dir.filePath(QStringLiteral("plain.db")));
    sqlite::execute(QStringLiteral("CREATE TABLE plain (Id INTEGER PRIMARY KEY, v);"
                                   "INSERT INTO plain (v) VALUES (1), (2);"));
    ASSERT_FALSE(sqlite::tableExistAsync(QStringLiteral("sqlite_sequence")));
    EXPECT_EQ(sqlite::deleteAsync(QStringLiteral("plain")), 2);
}

TEST_F(SqliteOperationsTest, softDeleteSetsTheThreeColumnsInOneStatement)
{
    const qint64 kept = addItem(titled(QStringLiteral("kept")));
    const qint64 id =
        addItem({{QStringLiteral("Title"), QStringLiteral("gone")},
                 {QStringLiteral("ModDate"), QStringLiteral("2000-01-01 00:00:00.000")},
                 {QStringLiteral("Deleted"), false}});
    // A trigger counts the statements that touch the row: one UPDATE, not three.
    db->executeScript(QStringLiteral("CREATE TABLE hits (n INTEGER); INSERT INTO hits VALUES (0);"
                                     "CREATE TRIGGER count_updates AFTER UPDATE ON TEST_ITEM "
                                     "BEGIN UPDATE hits SET n = n + 1; END;"));

    ASSERT_TRUE(sqlite::deleteByTagAsync(item, id));

    const RowMap row = storedItem(id);
    EXPECT_EQ(row.value(u"Deleted"), qint64(1));
    const QString deletedDate = row.value(u"DeletedDate").toString();
    EXPECT_EQ(row.value(u"ModDate").toString(), deletedDate);
    const QDateTime when =
        QDateTime::fromString(deletedDate, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(when.isValid()) << deletedDate.toStdString();
    EXPECT_LE(qAbs(when.secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_EQ(db->query(QStringLiteral("SELECT n FROM hits")).first().value(u"n"), qint64(1));
    EXPECT_EQ(storedItem(kept).value(u"Deleted"), qint64(0));
}

TEST_F(SqliteOperationsTest, softDeleteTurnsItsOutcomesIntoValues)
{
    EXPECT_TRUE(sqlite::deleteByTagAsync(item, -1));
    EXPECT_TRUE(sqlite::deleteByTagAsync(item, 999));
    EXPECT_FALSE(sqlite::deleteByTagAsync(QStringLiteral("MISSING"), 1));
}

TEST_F(SqliteOperationsTest, insertAndUpdateWriteBooleansAsIntegersAndTextsAsThey)
{
    const qint64 id = addItem(
        {{QStringLiteral("Title"), QStringLiteral("true")}, {QStringLiteral("Active"), false}});
    EXPECT_EQ(sqlite::update(item,
                             {{QStringLiteral("Deleted"), true}, {QStringLiteral("Active"), true}},
                             {id}),
              1);
    const RowMap row = storedItem(id);
    EXPECT_EQ(row.value(u"Deleted"), qint64(1));
    EXPECT_EQ(row.value(u"Active"), qint64(1));
    EXPECT_EQ(row.value(u"Title"), QStringLiteral("true"));
    EXPECT_EQ(sqlite::update(item, titled(QStringLiteral("x")), {id + 100}), 0);
    EXPECT_THROW(sqlite::update(item, {}, {id}), SqlError);
}

TEST_F(SqliteOperationsTest, insertRowGivesTheKeyOfTheRowItInserted)
{
    db->executeScript(QStringLiteral(
        "CREATE TABLE blank (Id INTEGER PRIMARY KEY AUTOINCREMENT, AddDate TEXT, ModDate TEXT, "
        "IdKey TEXT, Deleted INTEGER, Value TEXT)"));
    EXPECT_EQ(sqlite::insertRowAsync(QStringLiteral("blank")), 1);
    const qint64 second = sqlite::insertRowAsync(QStringLiteral("blank"));
    EXPECT_EQ(second, 2);
    const RowMap row = db->query(QStringLiteral("SELECT * FROM blank WHERE Id = 2")).first();
    EXPECT_EQ(row.value(u"IdKey").toString().size(), 36);
    EXPECT_EQ(row.value(u"Deleted"), qint64(0));
    EXPECT_FALSE(row.value(u"AddDate").isNull());
    EXPECT_EQ(sqlite::getLastIdAsync(QStringLiteral("blank")), 2);
}

TEST_F(SqliteOperationsTest, singleValueLookupsGiveNeutralResultsWhenNothingMatches)
{
    EXPECT_EQ(sqlite::getRowsCountAsync(item), 0);
    EXPECT_EQ(sqlite::getRowsCountAsync(QString()), 0);
    EXPECT_EQ(sqlite::getLastIdAsync(item), -1);
    EXPECT_EQ(sqlite::getIdAsync(item, QString()), -1);

    addItem(titled(QStringLiteral("a")));
    const qint64 b = addItem(titled(QStringLiteral("b")));
    EXPECT_EQ(sqlite::getRowsCountAsync(item, QStringLiteral("Title <> ?"), {QStringLiteral("a")}),
              1);
    EXPECT_EQ(sqlite::getIdAsync(item, QString()), 1);
    EXPECT_EQ(sqlite::getIdAsync(item, QStringLiteral("Title = ?"), {QStringLiteral("b")}), b);
    EXPECT_EQ(sqlite::getIdAsync(item, QStringLiteral("Title = ?"), {QStringLiteral("z")}), -1);
    EXPECT_EQ(sqlite::getLastIdAsync(item), b);
    EXPECT_THROW(sqlite::getRowsCountAsync(QStringLiteral("MISSING")), SqlError);
}

TEST_F(SqliteOperationsTest, getDataReadsTheValueColumnAsText)
{
    db->executeScript(QStringLiteral(
        "CREATE TABLE vals (Id INTEGER PRIMARY KEY, Value);"
        "INSERT INTO vals VALUES (1, 'text'), (2, 12), (3, 1.0), (4, NULL);"
        "CREATE TABLE novalue (Id INTEGER PRIMARY KEY); INSERT INTO novalue VALUES (1);"));
    struct Case
    {
        const char *table;
        qint64 id;
        const char *expected;
    };
    const Case cases[] = {
        {"vals", 1, "text"}, {"vals", 2, "12"},    {"vals", 3, "1.0"},     {"vals", 4, "null"},
        {"vals", 9, ""},     {"vals", -1, "text"}, {"novalue", 1, "null"}, {"MISSING", 1, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sqlite::getDataAsync(QString::fromLatin1(c.table), c.id),
                  QString::fromLatin1(c.expected))
            << c.table << " " << c.id;
}

TEST_F(SqliteOperationsTest, tablesAndColumnsAreFoundWhateverTheirCase)
{
    const QStringList tables = sqlite::tableListAsync();
    EXPECT_TRUE(tables.contains(QStringLiteral("TEST_ITEM")));
    EXPECT_TRUE(sqlite::tableExistAsync(QStringLiteral("test_item")));
    EXPECT_FALSE(sqlite::tableExistAsync(QStringLiteral("test_items")));
    EXPECT_EQ(
        sqlite::columnsListAsync(item).mid(0, 3),
        (QStringList{QStringLiteral("Id"), QStringLiteral("IdKey"), QStringLiteral("AddDate")}));
    EXPECT_TRUE(sqlite::columnExistAsync(item, QStringLiteral("iDgRoUp")));
    EXPECT_FALSE(sqlite::columnExistAsync(item, QStringLiteral("Missing")));
    EXPECT_TRUE(sqlite::columnsListAsync(QStringLiteral("x'); DROP TABLE TEST_ITEM;--")).isEmpty());
    EXPECT_TRUE(sqlite::tableExistAsync(item));
}

TEST_F(SqliteOperationsTest, statementsAndMaintenanceRunOnTheMainDatabase)
{
    EXPECT_EQ(sqlite::execute(QStringLiteral("CREATE TABLE a (x); CREATE TABLE b (y);")), -1);
    EXPECT_TRUE(sqlite::tableExistAsync(QStringLiteral("b")));
    EXPECT_TRUE(sqlite::vacuum());
    EXPECT_TRUE(sqlite::reindex());
    EXPECT_THROW(sqlite::execute(QStringLiteral("CREATE TABLE a (x)")), SqlError);
}

TEST_F(SqliteOperationsTest, operationsGivenAConnectionUseIt)
{
    auto other = SqliteConnection::open(dir.filePath(QStringLiteral("other.db")));
    other->executeScript(QStringLiteral("CREATE TABLE OTHER (Id INTEGER PRIMARY KEY, v)"));
    EXPECT_EQ(sqlite::insert(QStringLiteral("OTHER"), {{QStringLiteral("v"), 1}}, other.get()), 1);
    EXPECT_EQ(sqlite::update(QStringLiteral("OTHER"), {{QStringLiteral("v"), 2}}, {1}, other.get()),
              1);
    EXPECT_TRUE(sqlite::tableExistAsync(QStringLiteral("other"), other.get()));
    EXPECT_FALSE(sqlite::tableExistAsync(QStringLiteral("other")));
}

TEST_F(SqliteOperationsTest, theMainDatabaseMustBeSetBeforeUse)
{
    sqlite::database.reset();
    EXPECT_THROW(sqlite::getRowsCountAsync(item), SqlError);
    EXPECT_THROW(sqlite::insert(item, titled(QStringLiteral("a"))), SqlError);
    EXPECT_FALSE(sqlite::deleteByTagAsync(item, 1));
    EXPECT_EQ(sqlite::getDataAsync(item, 1), QString());
}

} // namespace
