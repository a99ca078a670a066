/*
 * Checks the trip of a data set's rows to JSON text and back. toJson() writes the rows as one
 * named array, replacing the local group Id by the group's GUID through groupKeys, which therefore
 * has to be loaded first. fromJson() turns the GUIDs back into local Ids and hands each element to
 * synchronization(), which a test subclass overrides to record the rows instead of writing them.
 * Both directions report progress through onProgress and, when something fails part way, keep what
 * was done and return complete as false.
 */
#include "common/core/sql/sqlite.h"
#include "tests/records/RecordsFixture.h"
#include "tests/records/family/TestItemDataSet.h"

#include <stdexcept>

namespace {

// Records the rows handed to synchronization, as a restore would write them.
class RestoringDataSet : public TestItemDataSet
{
public:
    // Stands in for the write of one row. The title "poison" makes it fail before anything is
    // recorded. Otherwise the row gets an Id as a save would give it, 100 for the first and 101
    // for the second, and the caller sees it since the row comes by reference.
    void synchronization(TestItemModel &row) override
    {
        if (row.Title == u"poison")
            throw std::runtime_error("cannot write");
        row.Id = 100 + restored.size();
        restored.append(row);
    }
    // Elements titled "skip" cannot be restored.
    QString notRestorable(const nlohmann::ordered_json &element) const override
    {
        // A text is the reason to skip the element; an empty string lets it through. An element
        // without a title reads as "" and is restored.
        return element.value("Title", "") == "skip" ? QStringLiteral("skipped on purpose")
                                                    : QString();
    }
    // Copies in the order they were handed over, kept apart from rows() so that a test can compare
    // the two.
    QList<TestItemModel> restored;
};

// The set is built in memory and never filled; the database serves only for the group's key.
class DataSetJsonTest : public RecordsFixture
{
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        house = addGroup(QStringLiteral("Maison"));
        // Three rows for three outcomes: one with a known group, a blank one that is not exported,
        // and one whose group 77 has no GUID.
        set.addRow(TestItemModel{.Id = 1,
                                 .IdKey = QStringLiteral("a"),
                                 .AddDate = QDateTime(QDate(2024, 3, 5), QTime(9, 0)),
                                 .ModDate = QDateTime(QDate(2024, 3, 6), QTime(10, 0)),
                                 .Title = QStringLiteral("Ménage"),
                                 .Price = 12.5,
                                 .Active = true,
                                 .IdGroup = house});
        set.addRow(TestItemModel{});
        set.addRow(TestItemModel{.Id = 3,
                                 .IdKey = QStringLiteral("c"),
                                 .AddDate = QDateTime(QDate(2024, 3, 5), QTime(9, 0)),
                                 .ModDate = QDateTime(QDate(2024, 3, 5), QTime(9, 0)),
                                 .Title = QStringLiteral("Jardin"),
                                 .IdGroup = 77});
        set.rows()[1] = TestItemModel{}; // addRow's copy reads missing dates as now
        // Must come after addGroup(): a list loaded earlier would lack "Maison", and its Id could
        // not be written as "group-Maison".
        set.groupKeys.load(QStringLiteral("TEST_GROUP"));
        set.onProgress = [this](int count) { progress.append(count); };
    }

    TestItemDataSet set;
    QList<int> progress;
    qint64 house = -1;
};

// The expected text fixes the order of the members, null for a missing date, and the absence of
// Id, which means nothing in another database. The group 77, unknown to groupKeys, stays a number.
TEST_F(DataSetJsonTest, writesTheMemberFrameWithoutIdAndWithGuidLinks)
{
    const sqlJsonExport result = set.toJson();
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.text,
              QStringLiteral(
                  R"("test_item": [{"IdKey":"a","AddDate":"2024-03-05 09:00:00.000",)"
                  R"("ModDate":"2024-03-06 10:00:00.000","Deleted":false,"DeletedDate":null,)"
                  R"("Title":"Ménage","Price":12.5,"Active":true,"DueDate":null,)"
                  R"("IdGroup":"group-Maison"}, {"IdKey":"c","AddDate":"2024-03-05 09:00:00.000",)"
                  R"("ModDate":"2024-03-05 09:00:00.000","Deleted":false,"DeletedDate":null,)"
                  R"("Title":"Jardin","Price":0.0,"Active":false,"DueDate":null,"IdGroup":77}])"));
    EXPECT_EQ(progress, (QList<int>{1, 2, 3})) << "the blank row is counted, not written";

    // The text is a bare member, made to be put inside a larger object, so it needs braces around
    // it to parse.
    const auto parsed = nlohmann::ordered_json::parse("{" + result.text.toStdString() + "}");
    EXPECT_EQ(parsed.at("test_item").size(), 2u);
}

TEST_F(DataSetJsonTest, anEmptySetWritesAnEmptyArray)
{
    TestItemDataSet empty;
    EXPECT_EQ(empty.toJson().text, QStringLiteral("\"test_item\": []"));
}

// The second call, for the blank row, throws. The first row is already in the text and the array
// is still closed, so the partial export stays valid JSON; the third row is absent.
TEST_F(DataSetJsonTest, anExportThatFailsPartWayKeepsItsRowsAndSaysSo)
{
    set.onProgress = [](int count) {
        if (count == 2)
            throw std::runtime_error("progress display gone");
    };
    const sqlJsonExport result = set.toJson();
    EXPECT_FALSE(result.complete);
    EXPECT_TRUE(result.text.startsWith(QStringLiteral("\"test_item\": [{\"IdKey\":\"a\"")));
    EXPECT_TRUE(result.text.endsWith(QStringLiteral("\"IdGroup\":\"group-Maison\"}]")));
}

TEST_F(DataSetJsonTest, importTurnsGuidsBackIntoLocalIds)
{
    RestoringDataSet restore;
    // The importing set has its own key list, needed to find the Id of "group-Maison" again.
    restore.groupKeys.load(QStringLiteral("TEST_GROUP"));
    const QString exported = set.toJson().text;
    const auto list =
        nlohmann::ordered_json::parse("{" + exported.toStdString() + "}").at("test_item");

    QList<int> counts;
    restore.onProgress = [&](int count) { counts.append(count); };
    // The import starts from an empty list: this row is gone afterwards, and the length is 2, not
    // 3.
    restore.addRow(TestItemModel{.Title = QStringLiteral("dropped by the import")});
    const sqlJsonImport result = restore.fromJson(list);

    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.count, 2);
    EXPECT_EQ(counts, (QList<int>{1, 2}));
    ASSERT_EQ(restore.length(), 2);
    EXPECT_EQ(restore.rows()[0].IdGroup, house);
    // The Id given in synchronization() reaches the row kept in the set.
    EXPECT_EQ(restore.rows()[0].Id, 100);
    EXPECT_EQ(restore.rows()[0].ModDate, QDateTime(QDate(2024, 3, 6), QTime(10, 0)));
    EXPECT_EQ(restore.rows()[1].IdGroup, 77) << "a number in place of a GUID is kept";
    EXPECT_EQ(restore.restored.size(), 2);
}

// The key list is not even loaded here, so no GUID can match. The row is still imported, with -1
// for no group.
TEST_F(DataSetJsonTest, importReadsUnknownGuidsAsNoLink)
{
    RestoringDataSet restore;
    const sqlJsonImport result = restore.fromJson(
        nlohmann::ordered_json::parse(R"([{"IdKey":"x","Title":"t","IdGroup":"group-unknown"}])"));
    EXPECT_EQ(result.count, 1);
    EXPECT_EQ(restore.rows()[0].IdGroup, -1);
}

TEST_F(DataSetJsonTest, importStopsAtTheFirstBadElementAndSaysSo)
{
    struct Case
    {
        const char *json;
        int count;
        bool complete;
    };
    // A number among the objects and a failing write both end the import with the one row before
    // them; the "b" after them is not read. An object in place of the list is refused at once,
    // whereas null counts as an empty list and is complete.
    const Case cases[] = {
        {R"([{"Title":"a"}, 42, {"Title":"b"}])", 1, false},
        {R"([{"Title":"a"}, {"Title":"poison"}, {"Title":"b"}])", 1, false},
        {R"({"Title":"a"})", 0, false},
        {"null", 0, true},
        {"[]", 0, true},
    };
    for (const Case &c : cases) {
        RestoringDataSet restore;
        const sqlJsonImport result = restore.fromJson(nlohmann::ordered_json::parse(c.json));
        EXPECT_EQ(result.count, c.count) << c.json;
        EXPECT_EQ(result.complete, c.complete) << c.json;
        EXPECT_EQ(restore.length(), c.count) << c.json;
    }

    // A member nested without end (kept as text, which dump() writes recursively) stops the
    // import like any bad element, without exhausting the stack.
    nlohmann::ordered_json deep = 1;
    // Each turn moves the value into a new array around it, so the nesting grows to 100000 levels
    // without copying what is inside.
    for (int i = 0; i < 100000; ++i)
        deep = nlohmann::ordered_json::array({std::move(deep)});
    nlohmann::ordered_json list = nlohmann::ordered_json::parse(R"([{"Title":"a"}])");
    // Placed second, so that the count of 1 shows the element before it was kept.
    list.push_back({{"Title", "b"}, {"Tags", std::move(deep)}});
    RestoringDataSet restore;
    const sqlJsonImport result = restore.fromJson(list);
    EXPECT_EQ(result.count, 1);
    EXPECT_FALSE(result.complete);
}

// A skipped element is no failure: the import goes on and stays complete. It counts in `skipped`
// and in the progress, but not in `count`, and it leaves no row: 4 elements read, 2 restored.
TEST_F(DataSetJsonTest, elementsTheFamilyCannotRestoreAreSkippedAndCounted)
{
    RestoringDataSet restore;
    QList<int> counts;
    restore.onProgress = [&](int count) { counts.append(count); };
    const sqlJsonImport result = restore.fromJson(nlohmann::ordered_json::parse(
        R"([{"Title":"a"}, {"Title":"skip"}, {"Title":"b"}, {"Title":"skip"}])"));
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.count, 2);
    EXPECT_EQ(result.skipped, 2);
    EXPECT_EQ(counts, (QList<int>{1, 2, 3, 4})) << "every element read is told";
    ASSERT_EQ(restore.restored.size(), 2);
    EXPECT_EQ(restore.restored[1].Title, QStringLiteral("b"));
    EXPECT_EQ(restore.length(), 2);
}

} // namespace
