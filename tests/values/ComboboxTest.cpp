#include "common/core/lists/combobox.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A fresh main database in a temporary folder for each test; no main database afterwards.
class ComboboxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_dir.isValid());
        sqlite::database = SqliteConnection::open(_dir.filePath(QStringLiteral("main.db")));
        combobox::list().clear();
    }
    void TearDown() override
    {
        sqlite::database.reset();
        combobox::list().clear();
    }

    QTemporaryDir _dir;
};

TEST_F(ComboboxTest, loadAnswersTrueWhenTheTableCanBeRead)
{
    sqlite::database->executeScript(QStringLiteral(
        "CREATE TABLE COMBODATA (Id INTEGER PRIMARY KEY AUTOINCREMENT, IdKey TEXT, IdFile "
        "INTEGER, AddDate DATETIME, ModDate DATETIME, Deleted BOOLEAN, DeletedDate DATETIME, "
        "Tag TEXT, Civility TEXT);"
        "INSERT INTO COMBODATA (IdFile, Deleted, Tag, Civility) VALUES (-1, 0, 'civility', "
        "'M.');"));
    combobox::list().append({7, QStringLiteral("kept"), QString()});

    EXPECT_TRUE(combobox::loadAsync());
    ASSERT_EQ(combobox::list().length(), 1) << "loading leaves the entries as they were";
    EXPECT_EQ(combobox::list().items().front().tag, QStringLiteral("kept"));
}

TEST_F(ComboboxTest, loadAnswersFalseWithoutTheTable)
{
    combobox::list().append({7, QStringLiteral("kept"), QString()});
    EXPECT_FALSE(combobox::loadAsync());
    EXPECT_EQ(combobox::list().length(), 1);
}

TEST_F(ComboboxTest, loadAnswersFalseWithoutAMainDatabase)
{
    sqlite::database.reset();
    EXPECT_FALSE(combobox::loadAsync());
}

} // namespace
