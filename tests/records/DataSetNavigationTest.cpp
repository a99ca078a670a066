#include "tests/records/family/TestItemDataSet.h"

#include <gtest/gtest.h>

namespace {

TEST(DataSetNavigationTest, findsRowsByIdAndSteps)
{
    TestItemDataSet set;
    for (const qint64 id : {5, -7, 9})
        set.addRow(TestItemModel{.Id = id});

    struct Case
    {
        const char *what;
        qint64 actual;
        qint64 expected;
    };
    const Case cases[] = {
        {"indexOfId(7)", set.indexOfId(7), 1},
        {"indexOfId(7, abs: false)", set.indexOfId(7, false), -1},
        {"indexOfId(-7, abs: false)", set.indexOfId(-7, false), 1},
        {"indexOfId(-7)", set.indexOfId(-7), -1},
        {"idOfIndex(1)", set.idOfIndex(1), 7},
        {"idOfIndex(3)", set.idOfIndex(3), -1},
        {"getFirstId()", set.getFirstId(), 5},
        {"getLastId()", set.getLastId(), 9},
        {"nextId(5)", set.nextId(5), 7},
        {"nextId(9)", set.nextId(9), 9},
        {"priorId(5)", set.priorId(5), 5},
        {"priorId(9)", set.priorId(9), 7},
        {"nextId(42)", set.nextId(42), 5},
        {"nextId(5, step: 10)", set.nextId(5, 10), 9},
        {"priorId(9, step: 10)", set.priorId(9, 10), 5},
        {"nextIndexOfId(5, 1)", set.nextIndexOfId(5, 1), 1},
        {"priorIndexOfId(42, 1)", set.priorIndexOfId(42, 1), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;

    ASSERT_NE(set.rowOfId(7), nullptr);
    EXPECT_EQ(set.rowOfId(7)->Id, -7);
    EXPECT_EQ(set.rowOfId(8), nullptr);
    EXPECT_EQ(set.rowOfIndex(-1), nullptr);
    EXPECT_EQ(set.rowOfIndex(3), nullptr);
}

TEST(DataSetNavigationTest, withoutRowsEveryLookUpIsNeutral)
{
    TestItemDataSet set;
    const qint64 results[] = {set.getFirstId(),        set.getLastId(),         set.nextId(5),
                              set.priorId(5),          set.idOfIndex(0),        set.indexOfId(5),
                              set.nextIndexOfId(5, 1), set.priorIndexOfId(5, 1)};
    for (const qint64 result : results)
        EXPECT_EQ(result, -1);
    EXPECT_EQ(set.datarow(), nullptr);
    EXPECT_TRUE(set.isEmpty());
    EXPECT_FALSE(set.isNotEmpty());
    EXPECT_EQ(set.length(), 0);
    set.setDatarow(TestItemModel{.Id = 1});
    EXPECT_TRUE(set.isEmpty());
}

} // namespace
