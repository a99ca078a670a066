/*
 * Checks how a data set reads its rows from SQLite and then works on them in memory. The fixture
 * writes one group and four items, and the tests count on the Ids 1 to 4 those items get in
 * insertion order. A test sets the filter fields or fill options, calls fill() to run the family's
 * SELECT, then compares the shown rows with the loaded ones. The later tests follow what happens
 * after a fill: filterExec() narrows the shown list, while rows put in, changed or taken out must
 * stay consistent with both lists and with the look-up by Id.
 */
#include "common/core/sql/SqlError.h"
#include "common/core/sql/sqlite.h"
#include "tests/records/RecordsFixture.h"
#include "tests/records/family/TestItemDataSet.h"

#include <functional>

namespace {

// A data set that records the condition text its getCommand was handed.
class RecordingDataSet : public TestItemDataSet
{
public:
    using TestItemDataSet::TestItemDataSet;
    // Keeps the filter, then lets the real family build the command, so fill() still runs a true
    // query and its row count can be checked beside the text.
    QString getCommand(bool defaultFilters, const QString &filter, bool orderBy,
                       bool tableOnly) override
    {
        handedFilter = filter;
        return TestItemDataSet::getCommand(defaultFilters, filter, orderBy, tableOnly);
    }
    // The condition of the latest fill() only; each call overwrites it.
    QString handedFilter;
};

// The items cover what the queries tell apart: with a group, without one, and deleted.
class DataSetFillTest : public RecordsFixture
{
protected:
    // GoogleTest calls only the most derived SetUp, so the base one is called here, and first, as
    // the rows below are written through the fixture.
    void SetUp() override
    {
        RecordsFixture::SetUp();
        house = addGroup(QStringLiteral("Maison"));
        // The order matters: "Ménage" becomes Id 1, "Jardinage" 2, the deleted "Repassage" 3 and
        // "Ménage du soir" 4. Tests below use these numbers, so a new row belongs at the end, and
        // the expected counts change with it. A group of -1 means no group.
        const struct
        {
            const char *title;
            bool deleted;
            qint64 group;
        } rows[] = {{"Ménage", false, house},
                    {"Jardinage", false, -1},
                    {"Repassage", true, house},
                    {"Ménage du soir", false, house}};
        for (const auto &row : rows)
            addItem(
                {{QStringLiteral("IdKey"), QStringLiteral("item-") + QString::fromUtf8(row.title)},
                 {QStringLiteral("Title"), QString::fromUtf8(row.title)},
                 {QStringLiteral("Deleted"), row.deleted},
                 {QStringLiteral("Price"), 10.5},
                 {QStringLiteral("IdGroup"), row.group}});
    }

    // Reads rows(), so it gives the shown rows in their order, not those a filter hides.
    static QStringList titles(const TestItemDataSet &set)
    {
        QStringList result;
        for (const TestItemModel &row : set.rows())
            result.append(row.Title);
        return result;
    }

    // Set by SetUp to the Id of "Maison"; -1 is also what an item without a group carries.
    qint64 house = -1;
};

// Three of the four items come back because the default conditions leave out the deleted
// "Repassage". GroupName is no column of the item as written: it comes from the joined group, and
// is empty for "Jardinage", whose group is -1.
TEST_F(DataSetFillTest, loadsTheRowsTheFamilySelectsWithComputedColumns)
{
    TestItemDataSet set;
    EXPECT_EQ(set.tableName(), QStringLiteral("TEST_ITEM"));
    EXPECT_EQ(set.fill(), 3);
    EXPECT_EQ(titles(set), (QStringList{QStringLiteral("Ménage"), QStringLiteral("Jardinage"),
                                        QStringLiteral("Ménage du soir")}));
    EXPECT_EQ(set.rows()[0].GroupName, QStringLiteral("Maison"));
    EXPECT_EQ(set.rows()[1].GroupName, QString());
    EXPECT_EQ(set.rows()[0].Price, 10.5);
    EXPECT_EQ(set.rows()[0].state, sqlDataSetStates::none);
}

TEST_F(DataSetFillTest, optionsChooseDefaultConditionsAndTheWholeTable)
{
    struct Case
    {
        sqlDataSetOptions options;
        int rows;
        bool computed;
    };
    // Without the default filters the deleted row counts too, hence 4 in place of 3. With
    // tableOnly the group's name is not read, whatever the filters.
    const Case cases[] = {
        {{}, 3, true},
        {{.defaultFilters = false}, 4, true},
        {{.tableOnly = true}, 3, false},
        {{.defaultFilters = false, .orderBy = false, .tableOnly = true}, 4, false},
    };
    for (const Case &c : cases) {
        TestItemDataSet set(c.options);
        EXPECT_EQ(set.fill(), c.rows);
        // The first row is enough to tell: where computed columns are expected it is "Ménage",
        // which has a group, so an empty name can only mean the column was not computed.
        EXPECT_EQ(set.rows()[0].GroupName.isEmpty(), !c.computed);
    }
}

TEST_F(DataSetFillTest, anIdIsJoinedToTheFilterWhichKeepsItsValue)
{
    RecordingDataSet set;
    // No item has the Id 12; only the condition text matters here.
    set.fill({.id = 12});
    EXPECT_EQ(set.handedFilter, QStringLiteral("[TEST_ITEM].[Id] = 12"));

    set.filter = QStringLiteral("[TEST_ITEM].[Price] > 1");
    // Item 4 costs 10.5 and so passes both conditions.
    EXPECT_EQ(set.fill({.id = 4}), 1);
    EXPECT_EQ(set.handedFilter, QStringLiteral("[TEST_ITEM].[Price] > 1 AND [TEST_ITEM].[Id] = 4"));
    // The Id is joined to a copy. Were it written into the field, the next fill() would still
    // carry "[Id] = 4" and find nothing for another Id.
    EXPECT_EQ(set.filter, QStringLiteral("[TEST_ITEM].[Price] > 1"));
    EXPECT_EQ(set.rows()[0].Title, QStringLiteral("Ménage du soir"));
}

TEST_F(DataSetFillTest, filterArgumentsAreBoundToThePlaceholders)
{
    TestItemDataSet set;
    set.filter = QStringLiteral("[TEST_ITEM].[Title] LIKE ?");
    // The wildcard belongs to the bound value: "Ménage" and "Ménage du soir" match, which makes 2.
    set.filterArguments = {QStringLiteral("Ménage%")};
    EXPECT_EQ(set.fill(), 2);

    // The quote and the OR stay part of the title looked for. No title is like it, so 0 rows come
    // back instead of the whole table.
    set.filterArguments = {QStringLiteral("x' OR 1=1 --")};
    EXPECT_EQ(set.fill(), 0);

    // One placeholder and no argument: the fill throws rather than running with an unbound value.
    set.filterArguments = {};
    EXPECT_THROW(set.fill(), SqlError);
}

// "Maison" holds three items, but the family's condition is added to the default ones, which still
// leave out "Repassage": 2 remain.
TEST_F(DataSetFillTest, familyFieldsAddTheirConditions)
{
    TestItemDataSet set;
    set.idGroupFilter = house;
    EXPECT_EQ(set.fill(), 2);
}

// The list covers the whole table, not the rows selected: it has 4 entries where the fill shows 3,
// and Id 3 is the deleted item.
TEST_F(DataSetFillTest, createsTheIdGuidListOfItsTable)
{
    TestItemDataSet set;
    set.fill({.createKeyGuidList = true});
    EXPECT_EQ(set.keyGuidList.items().size(), 4);
    EXPECT_EQ(set.keyGuidList.getGuidFromId(3), QStringLiteral("item-Repassage"));
}

TEST_F(DataSetFillTest, worksOnTheConnectionItWasGiven)
{
    // A second database with a single item. The counts tell the connections apart: 1 row and 1 key
    // here, against 3 and 4 in the fixture's own.
    auto other = SqliteConnection::open(dir.filePath(QStringLiteral("other.db")));
    createTestItemTables(*other);
    sqlite::insert(QStringLiteral("TEST_ITEM"),
                   {{QStringLiteral("Title"), QStringLiteral("ailleurs")}}, other.get());
    TestItemDataSet set;
    // Set before fill(), since both the rows and the key list are read through it.
    set.sqlitedatabase = other;
    EXPECT_EQ(set.fill({.createKeyGuidList = true}), 1);
    EXPECT_EQ(set.rows()[0].Title, QStringLiteral("ailleurs"));
    EXPECT_EQ(set.keyGuidList.items().size(), 1);
}

// The search ignores case, as "ménage" finds "Ménage", and narrows only the shown rows:
// unfilteredRows() keeps all 3.
TEST_F(DataSetFillTest, filtersTheLoadedCopyInMemory)
{
    TestItemDataSet set;
    set.fill();
    set.search = QStringLiteral("ménage");
    set.filterExec();
    EXPECT_EQ(titles(set),
              (QStringList{QStringLiteral("Ménage"), QStringLiteral("Ménage du soir")}));
    EXPECT_EQ(set.unfilteredRows().size(), 3);

    // Filtered rows are the loaded rows themselves: a change survives a new filter.
    set.rows()[1].Price = 99;
    // Only "Ménage du soir" is left, the row that was at index 1 under the former search and had
    // its price changed there.
    set.search = QStringLiteral("soir");
    set.filterExec();
    ASSERT_EQ(set.length(), 1);
    EXPECT_EQ(set.rows()[0].Price, 99);

    set.search.clear();
    set.filterExec();
    EXPECT_EQ(set.length(), 3);
}

// Rows changed in place are judged again alone: one leaving the filter and one entering it
// show as a whole filtering would show them, in the loaded order; the other rows keep their
// place.
TEST_F(DataSetFillTest, rowsChangedInPlaceAreFilteredAgainAlone)
{
    TestItemDataSet set;
    set.fill();
    set.search = QStringLiteral("ménage");
    set.filterExec();
    ASSERT_EQ(set.length(), 2);
    // The first shown row leaves the filter, the hidden "Jardinage" enters it.
    TestItemModel &leaving = set.rows()[0];
    leaving.Title = QStringLiteral("Vitres");
    TestItemModel *entering = nullptr;
    // Goes through anyRowOfId() because the search hides "Jardinage" from rows(). It is the second
    // item written, so the loop ends at Id 2.
    for (qint64 id = 1; id <= 3 && !entering; ++id) {
        TestItemModel *row = set.anyRowOfId(id);
        if (row && row->Title == u"Jardinage")
            entering = row;
    }
    ASSERT_TRUE(entering);
    entering->Title = QStringLiteral("Jardinage et ménage");

    set.filterRowsAgain({leaving.Id, entering->Id});
    // Taken before filterExec(), which rebuilds the shown list and would wipe out the result to
    // compare.
    const QStringList again = titles(set);
    set.filterExec();
    EXPECT_EQ(again, titles(set));
    EXPECT_EQ(again, (QStringList{QStringLiteral("Jardinage et ménage"),
                                  QStringLiteral("Ménage du soir")}));
    EXPECT_EQ(set.unfilteredRows().size(), 3);
}

// Rows read since that the lists did not hold take their place in the loaded order, among the
// shown rows when the filter keeps them, and are found by Id at once.
TEST_F(DataSetFillTest, rowsPutInTakeTheirPlaceInTheLoadedOrder)
{
    const auto byId = [](const TestItemModel &row, const TestItemModel &other) {
        return row.Id < other.Id;
    };
    const auto ids = [](const RowList<TestItemModel> &rows) {
        QList<qint64> list;
        for (const TestItemModel &row : rows)
            list.append(row.Id);
        return list;
    };
    for (const bool filtered : {false, true}) {
        SCOPED_TRACE(filtered ? "filtered" : "not filtered");
        TestItemDataSet set;
        set.fill();
        if (filtered) {
            set.search = QStringLiteral("ménage");
            set.filterExec();
        }
        // The index by Id made before the rows come in.
        ASSERT_NE(set.anyRowOfId(1), nullptr);
        RowList<TestItemModel> read;
        // Given from the highest Id to the lowest, so the order must come from the comparison: 0
        // goes before the loaded 1, 2 and 4, 3 between them, and 6 after.
        for (const auto &[id, title] : {std::pair{6, "Ménage tardif"}, std::pair{3, "Vitres"},
                                        std::pair{0, "Ménage d'abord"}}) {
            TestItemModel row;
            row.Id = id;
            row.Title = QString::fromUtf8(title);
            read.append(row);
        }
        set.insertRowsInOrder(read, byId);

        EXPECT_EQ(ids(set.unfilteredRows().isEmpty() ? set.rows() : set.unfilteredRows()),
                  (QList<qint64>{0, 1, 2, 3, 4, 6}));
        // Noted before the whole filtering, which serves as the reference. With the search on, 2
        // ("Jardinage") and 3 ("Vitres") are hidden, leaving 0, 1, 4 and 6.
        const QList<qint64> shown = ids(set.rows());
        set.filterExec();
        EXPECT_EQ(shown, ids(set.rows())) << "as a whole filtering shows them";
        EXPECT_EQ(shown,
                  filtered ? (QList<qint64>{0, 1, 4, 6}) : (QList<qint64>{0, 1, 2, 3, 4, 6}));
        // One Id from the start, the middle and the end: an index still holding the positions from
        // before the insertion would miss them or give a neighbour.
        for (const qint64 id : {0, 3, 6}) {
            const TestItemModel *row = set.anyRowOfId(id);
            ASSERT_NE(row, nullptr) << id;
            EXPECT_EQ(row->Id, id);
        }
    }
}

// After a plain fill() the shown and loaded rows are one list, so clear() leaves nothing to
// filter. Once filterExec() has split them, clear() empties the shown rows alone and the next
// filterExec() brings all 3 back.
TEST_F(DataSetFillTest, clearEmptiesTheLoadedListUntilFilterExecSplitsThem)
{
    TestItemDataSet set;
    set.fill();
    set.clear();
    EXPECT_TRUE(set.unfilteredRows().isEmpty());
    set.filterExec();
    EXPECT_TRUE(set.isEmpty());

    set.fill();
    set.filterExec();
    set.clear();
    EXPECT_TRUE(set.isEmpty());
    EXPECT_EQ(set.unfilteredRows().size(), 3);
    set.filterExec();
    EXPECT_EQ(set.length(), 3);
}

// A row taken out (deleted from its table) shows under no filter until the next fill.
TEST_F(DataSetFillTest, aRemovedRowLeavesTheShownAndTheLoadedRows)
{
    TestItemDataSet set;
    set.fill();
    set.search = QStringLiteral("ménage");
    set.filterExec();
    ASSERT_EQ(set.length(), 2);
    const qint64 removed = set.rows()[0].Id;
    EXPECT_EQ(set.removeRowsOfId(removed), 1);
    EXPECT_EQ(set.length(), 1);
    EXPECT_EQ(set.unfilteredRows().size(), 2);
    set.search.clear();
    set.filterExec();
    EXPECT_EQ(set.length(), 2);
    EXPECT_EQ(set.indexOfId(removed), -1);
    // A second removal finds nothing and returns 0, it does not fail.
    EXPECT_EQ(set.removeRowsOfId(removed), 0);

    // Before any filtering the shown and the loaded rows are one list.
    set.fill();
    EXPECT_EQ(set.removeRowsOfId(removed), 1);
    EXPECT_EQ(set.unfilteredRows().size(), 2);
    set.fill();
    EXPECT_EQ(set.length(), 3) << "nothing was written";
}

// A row is found by its Id, shown or filtered out, however the lists changed since the last
// look-up: read again (other row objects of the same number), filtered, rows taken out, a row
// added, a row given its Id by a save, a row appended through rows().
TEST_F(DataSetFillTest, anyRowOfIdFindsTheRowHeldNow)
{
    TestItemDataSet set;
    set.fill();
    const qint64 first = set.rows()[0].Id;
    const qint64 second = set.rows()[1].Id;
    const qint64 third = set.rows()[2].Id;
    struct Case
    {
        const char *what;
        std::function<void()> change;
        // Ids found, and the title of the row found for `first` ("" when none is).
        QList<qint64> found;
        QList<qint64> missing;
        QString firstTitle;
    };
    // The cases are steps in sequence, not independent ones: each works on the set the former
    // left, so their order cannot change. "Lessive", for instance, comes from the second step and
    // holds to the last.
    const Case cases[] = {
        {"read", [] {}, {first, second, third}, {}, QStringLiteral("Ménage")},
        {"read again, the first row renamed meanwhile",
         [&] {
             // Written straight to the table, past the set, so only a new fill() can show the
             // title.
             db->execute(QStringLiteral("UPDATE TEST_ITEM SET Title = 'Lessive' WHERE Id = ?"),
                         {first});
             set.fill();
         },
         {first, second, third},
         {},
         QStringLiteral("Lessive")},
        {"filtered",
         [&] {
             set.search = QStringLiteral("lessive");
             set.filterExec();
         },
         {first, second, third},
         {},
         QStringLiteral("Lessive")},
        {"rows taken out",
         [&] {
             // The minus sign is deliberate: an Id counts by its absolute value, so -third takes
             // out the third row.
             set.removeRowsOfIds({second, -third});
         },
         {first},
         {second, third},
         QStringLiteral("Lessive")},
        {"a row added, then saved",
         [&] {
             TestItemModel added;
             added.Title = QStringLiteral("Courses");
             added.IdKey = QStringLiteral("item-courses");
             set.addRow(added);
             set.sqlUpdateCurrent();
         },
         {first},
         {second, third},
         QStringLiteral("Lessive")},
        {"a row appended through rows(), with the Id of one taken out",
         [&] {
             TestItemModel appended;
             appended.Id = second;
             appended.Title = QStringLiteral("Bricolage");
             set.rows().append(appended);
         },
         {first, second},
         {third},
         QStringLiteral("Lessive")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        for (const qint64 id : c.found) {
            const TestItemModel *row = set.anyRowOfId(id);
            ASSERT_NE(row, nullptr) << id;
            EXPECT_EQ(row->Id, id);
        }
        for (const qint64 id : c.missing)
            EXPECT_EQ(set.anyRowOfId(id), nullptr) << id;
        // The look-up ignores the sign as well: -first gives the row of `first`.
        EXPECT_EQ(set.anyRowOfId(-first)->Title, c.firstTitle);
    }
    // The current row is still the one added and saved. Its Id, given by the save, is above every
    // Id read before.
    const qint64 saved = set.datarow()->Id;
    ASSERT_GT(saved, third);
    ASSERT_NE(set.anyRowOfId(saved), nullptr);
    EXPECT_EQ(set.anyRowOfId(saved)->Title, QStringLiteral("Courses"));
}

// The row was added without any fill(), so there is no loaded list to filter from: filterExec()
// leaves it shown although the search does not match it.
TEST_F(DataSetFillTest, filterExecNeedsLoadedRows)
{
    TestItemDataSet set;
    set.addRow(TestItemModel{.Title = QStringLiteral("memory only")});
    set.search = QStringLiteral("nothing matches");
    set.filterExec();
    EXPECT_EQ(set.length(), 1);
}

// The error is not swallowed into an empty result: the caller gets the SqlError, and the set holds
// no rows.
TEST_F(DataSetFillTest, aFailingQueryReachesTheCaller)
{
    db->executeScript(QStringLiteral("DROP TABLE TEST_ITEM"));
    TestItemDataSet set;
    EXPECT_THROW(set.fill(), SqlError);
    EXPECT_TRUE(set.isEmpty());
}

} // namespace
