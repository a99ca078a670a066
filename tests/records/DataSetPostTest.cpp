#include "common/core/sql/SqlError.h"
#include "common/core/sql/sqlite.h"
#include "tests/records/RecordsFixture.h"
#include "tests/records/family/TestItemDataSet.h"

#include <sqlite3.h>

namespace {

class DataSetPostTest : public RecordsFixture
{
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        for (const char *title : {"one", "two"})
            addItem({{QStringLiteral("IdKey"), QString::fromLatin1(title)},
                     {QStringLiteral("Title"), QString::fromLatin1(title)}});
        set.fill();
    }

    // Marks the two loaded rows for update and adds two rows to insert.
    void markChanges(const QString &secondInsertKey)
    {
        set.rows()[0].Title = QStringLiteral("one changed");
        set.rows()[0].state = sqlDataSetStates::update;
        set.rows()[1].Active = true;
        set.rows()[1].state = sqlDataSetStates::update;
        for (const QString &key : {QStringLiteral("three"), secondInsertKey}) {
            const int index =
                set.addRow(TestItemModel{.IdKey = key, .Title = QStringLiteral("true")});
            set.rows()[index].state = sqlDataSetStates::insert;
        }
    }

    QList<sqlDataSetStates> states() const
    {
        QList<sqlDataSetStates> result;
        for (const TestItemModel &row : set.rows())
            result.append(row.state);
        return result;
    }

    TestItemDataSet set;
};

TEST_F(DataSetPostTest, writesUpdatesThenInsertsAndClearsTheMarks)
{
    markChanges(QStringLiteral("four"));
    set.post();

    EXPECT_EQ(countItems(), 4);
    EXPECT_EQ(storedItem(1).value(u"Title"), QStringLiteral("one changed"));
    EXPECT_EQ(storedItem(2).value(u"Active"), qint64(1));
    EXPECT_EQ(storedItem(3).value(u"IdKey"), QStringLiteral("three"));
    // Only booleans become 1/0: a text column holding "true" keeps its text.
    EXPECT_EQ(storedItem(3).value(u"Title"), QStringLiteral("true"));
    EXPECT_EQ(storedItem(3).value(u"Active"), qint64(0));
    EXPECT_EQ(states(), QList<sqlDataSetStates>(4, sqlDataSetStates::none));
    EXPECT_EQ(set.rows()[2].Id, -1) << "inserted rows keep their negative Id";
}

TEST_F(DataSetPostTest, aConstraintFailureRollsEverythingBackAndKeepsTheMarks)
{
    markChanges(QStringLiteral("one")); // IdKey is unique: the last insert fails
    try {
        set.post();
        FAIL() << "a duplicate key was posted";
    } catch (const SqlError &error) {
        EXPECT_EQ(error.primaryCode(), SQLITE_CONSTRAINT);
    }
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(countItems(), 2);
    EXPECT_EQ(storedItem(1).value(u"Title"), QStringLiteral("one"));
    EXPECT_TRUE(storedItem(2).value(u"Active").isNull());
    EXPECT_EQ(states(),
              (QList<sqlDataSetStates>{sqlDataSetStates::update, sqlDataSetStates::update,
                                       sqlDataSetStates::insert, sqlDataSetStates::insert}));

    // The caller mends the row and posts again: nothing was lost.
    set.rows()[3].IdKey = QStringLiteral("four");
    set.post();
    EXPECT_EQ(countItems(), 4);
    EXPECT_EQ(storedItem(1).value(u"Title"), QStringLiteral("one changed"));
}

TEST_F(DataSetPostTest, withoutMarkedRowsNothingRuns)
{
    sqlite::database.reset(); // any statement would now fail
    EXPECT_NO_THROW(set.post());
}

TEST_F(DataSetPostTest, sqlUpdateCurrentInsertsThenUpdates)
{
    const QDateTime old(QDate(2020, 1, 1), QTime(8, 0));
    set.currentIndex = set.addRow(TestItemModel{.IdKey = QStringLiteral("new"),
                                                .ModDate = old,
                                                .Title = QStringLiteral("new"),
                                                .Active = true});
    const qint64 id = set.sqlUpdateCurrent();
    EXPECT_EQ(id, 3);
    EXPECT_EQ(set.datarow()->Id, 3);
    EXPECT_EQ(set.datarow()->ModDate, old) << "an insert leaves ModDate alone";
    EXPECT_EQ(storedItem(3).value(u"Active"), qint64(1));

    set.datarow()->Title = QStringLiteral("renamed");
    EXPECT_EQ(set.sqlUpdateCurrent(false), 3);
    EXPECT_EQ(set.datarow()->ModDate, old);
    EXPECT_EQ(storedItem(3).value(u"Title"), QStringLiteral("renamed"));

    EXPECT_EQ(set.sqlUpdateCurrent(), 3);
    ASSERT_TRUE(set.datarow()->ModDate.has_value());
    EXPECT_LE(qAbs(set.datarow()->ModDate->secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_EQ(storedItem(3).value(u"ModDate"),
              sqlite::dateTimeToSqliteString(*set.datarow()->ModDate));
    EXPECT_EQ(countItems(), 3);
    EXPECT_EQ(set.datarow()->state, sqlDataSetStates::none);
}

TEST_F(DataSetPostTest, sqlUpdateRowSavesTheGivenRow)
{
    TestItemModel row{.IdKey = QStringLiteral("loose"), .Title = QStringLiteral("loose")};
    EXPECT_EQ(set.sqlUpdateRow(row), 3);
    EXPECT_EQ(row.Id, 3);
    row.Title = QStringLiteral("tight");
    EXPECT_EQ(set.sqlUpdateRow(row), 3);
    EXPECT_TRUE(row.ModDate.has_value());
    EXPECT_EQ(storedItem(3).value(u"Title"), QStringLiteral("tight"));
}

TEST_F(DataSetPostTest, savingNeedsACurrentRow)
{
    set.currentIndex = 5;
    EXPECT_THROW(set.sqlUpdateCurrent(), SqlError);
    EXPECT_EQ(countItems(), 2);
}

TEST_F(DataSetPostTest, addRowStoresACopyAndMakesItCurrent)
{
    TestItemModel model{
        .Id = 12, .Title = QStringLiteral("copy"), .GroupName = QStringLiteral("g")};
    model.state = sqlDataSetStates::update;
    const int index = set.addRow(model);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(set.currentIndex, 2);
    model.Title = QStringLiteral("changed afterwards");
    EXPECT_EQ(set.datarow()->Title, QStringLiteral("copy"));
    EXPECT_EQ(set.datarow()->Id, 12);
    EXPECT_EQ(set.datarow()->GroupName, QStringLiteral("g"));
    EXPECT_EQ(set.datarow()->state, sqlDataSetStates::none);

    set.setDatarow(TestItemModel{.Title = QStringLiteral("replaced")});
    EXPECT_EQ(set.rows()[2].Title, QStringLiteral("replaced"));
    EXPECT_EQ(set.rowsFromState(sqlDataSetStates::none).size(), 3);
}

} // namespace
