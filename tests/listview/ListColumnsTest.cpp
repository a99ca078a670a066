/*
 * Tests the controller's column ordering, column numbering and data set access without showing a
 * widget. The column tests add columns, press them by name through setColumnOrder and read back
 * the reported name and direction. A press depends on the flags and directions left by earlier
 * presses, so the sequence of calls matters within a test. The last test attaches a data set by
 * pointer, queries rows and ids through the controller, then detaches it.
 */
#include "GridTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The smallest concrete controller: rowChild has to be implemented, but these tests never look at
// the cells.
class Columns : public DatasListViewController
{
public:
    ListRow rowChild(int) override { return {}; }
};

struct ColumnState
{
    QString name;
    bool order;
    OrderDirections direction;
};

// Copies just the ordering fields, so the result does not change with later presses.
std::vector<ColumnState> state(const Columns &c)
{
    std::vector<ColumnState> out;
    for (const ColumnDatas &column : c.columns.items())
        out.push_back({column.name, column.order, column.orderDirection});
    return out;
}

TEST(ListColumns, headerPressesOrderOneColumnAndKeepEachColumnsLastDirection)
{
    Columns c;
    c.addColumn(1, "code", "Code");
    c.addColumn(5, "name", "Nom / Prénom");
    c.addColumn(2, "registration", "Inscription", {.enable = false});
    using D = OrderDirections;
    struct Step
    {
        const char *press;
        QString name;
        D direction;
    };
    // Three presses on "name": asc, desc, asc; then "code" with its own asc, then "name"
    // again comes back with the direction it had (asc), then desc.
    const Step steps[] = {
        {"name", "name", D::asc},  {"name", "name", D::desc}, {"name", "name", D::asc},
        {"code", "code", D::asc},  {"code", "code", D::desc}, {"name", "name", D::asc},
        {"name", "name", D::desc}, {"code", "code", D::desc}, {"nothing", "code", D::desc}};
    // Pressing the ordered column flips its direction, while pressing another one orders it with
    // the direction it last had. That is why the second "code" run starts at desc. An unknown name
    // such as "nothing" leaves both name and direction as they were.
    for (const Step &s : steps) {
        c.setColumnOrder(s.press);
        EXPECT_EQ(c.orderColumnName(), s.name) << s.press;
        EXPECT_EQ(c.orderColumnDirection(), s.direction) << s.press;
    }
    // Only one column is ordered at a time.
    int ordered = 0;
    for (const ColumnState &column : state(c))
        ordered += column.order;
    EXPECT_EQ(ordered, 1);
}

TEST(ListColumns, aDisabledColumnIsNeverReported)
{
    Columns c;
    c.addColumn(2, "registration", "Inscription", {.enable = false, .order = true});
    // The flag itself is kept on the disabled column; it is the reporting that passes over it and
    // falls back to no name and asc.
    EXPECT_TRUE(c.columns.items()[0].order);
    EXPECT_EQ(c.orderColumnName(), "");
    EXPECT_EQ(c.orderColumnDirection(), OrderDirections::asc);
    // A press still sets its flags (the header never calls it for a disabled column).
    c.setColumnOrder("registration");
    EXPECT_EQ(c.orderColumnName(), "");
    c.addColumn(5, "name", "Nom", {.order = true});
    // The disabled column added first does not hide an enabled ordered column that comes after it.
    EXPECT_EQ(c.orderColumnName(), "name");
}

TEST(ListColumns, columnsAreNumberedFromOneAgainAfterAClear)
{
    Columns c;
    c.addColumn(1, "a", "A");
    c.addColumn(1, "b", "B");
    c.addColumn(1, "c", "C");
    // Three additions give the numbers 1, 2 and 3, so numbers are one above the position in the
    // list.
    EXPECT_EQ(c.columns.items()[2].index, 3);
    c.clearColumn();
    EXPECT_TRUE(c.columns.isEmpty());
    c.addColumn(1, "d", "D");
    EXPECT_EQ(c.columns.items()[0].index, 1);
    // Numbers follow the highest present, not the count.
    ListColumns list;
    list.add({.name = "x", .index = 0});
    // Overwriting the number by hand makes highest and count differ: the next column gets 7 + 1 =
    // 8, where counting would give 2.
    list.items()[0].index = 7;
    list.add({.name = "y"});
    EXPECT_EQ(list.items()[1].index, 8);
    EXPECT_EQ(list.items()[1].toString(), "{name:y; visible:true; text:; }");
}

TEST(ListColumns, theEmptyNameMatchesEverySecondNameAndOrdersBySecondaryFlags)
{
    Columns c;
    c.addColumn(1, "code", "Code");
    c.addColumn(1, "name", "Nom", {.order = true});
    c.setColumnOrder("");
    // The press drops the main order that "name" had and sets the secondary flag on both columns.
    for (const ColumnDatas &column : c.columns.items()) {
        EXPECT_FALSE(column.order);
        EXPECT_TRUE(column.secondOrder);
    }
    EXPECT_EQ(c.orderColumnName(), "");
    EXPECT_EQ(c.orderColumnDirection(), OrderDirections::asc);
    // A second identical press flips the secondary direction, and the reported direction follows
    // it.
    c.setColumnOrder("");
    EXPECT_EQ(c.columns.items()[0].secondOrderDirection, OrderDirections::desc);
    EXPECT_EQ(c.orderColumnDirection(), OrderDirections::desc);
    EXPECT_EQ(c.getColumnFromName("absent"), nullptr);
}

TEST(GridController, answersAsAnEmptyDataSetWithoutOneAndNoRowOutsideTheRows)
{
    Columns c;
    EXPECT_EQ(c.length(), 0);
    EXPECT_TRUE(c.isEmpty());
    EXPECT_EQ(c.idOfIndex(0), -1);
    EXPECT_FALSE(c.dataOfIndex(0).has_value());
    EXPECT_EQ(c.nextId(-1), -1);

    GridRowDataSet rows;
    rows.fillWith(3);
    c.setDataSet(&rows);
    EXPECT_EQ(c.length(), 3);
    EXPECT_TRUE(c.isNotEmpty());
    EXPECT_EQ(c.idOfIndex(2), 1003);
    const std::optional<DataRow> row = c.dataOfIndex(1);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->as<GridRow>()->Name, "Ligne 1");
    // Asking for a type other than the stored one gives a null pointer, so callers can test the
    // result before using it.
    EXPECT_EQ(row->as<int>(), nullptr);
    // No row: nothing, never an integer in place of a row.
    EXPECT_FALSE(c.dataOfIndex(3).has_value());
    EXPECT_FALSE(c.dataOfIndex(-1).has_value());
    // The data set's navigation.
    EXPECT_EQ(c.nextId(-1), 1001);
    EXPECT_EQ(c.priorId(-1), 1001);
    // Navigation stops at the ends: after the last row, 1003, the next id is 1003 again. With no
    // current row, next and prior both lead to the first.
    EXPECT_EQ(c.nextId(1003), 1003);
    EXPECT_EQ(c.getLastId(), 1003);
    EXPECT_EQ(c.indexOfId(1002), 1);
    c.clearDataSet();
    EXPECT_TRUE(c.isEmpty());
}

} // namespace
