// The attribute-store tables as record families: loading with their default conditions and
// the JSON export of the backup, byte for byte.

#include "common/core/attributes/dbObject.h"
#include "common/core/attributes/dbobjectValues.h"
#include "common/core/attributes/dbobjectattribute.h"
#include "common/core/attributes/dbobjectclass.h"
#include "common/core/attributes/dbobjectgeneric.h"
#include "common/core/globals/globalVar.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "tests/attributes/AttributesFixture.h"

#include <QDateTime>

#include <functional>

namespace {

// Two classes (the second soft-deleted), two attributes and value rows of user file 3; the
// integer table also holds a shared row (-1), a deleted row and a row of an unknown class.
const char fixture[] = R"sql(
INSERT INTO OBJECT_CLASS VALUES
  (1, 'class-1', '2024-01-02 03:04:05', '2024-01-02 03:04:05.678', 0, NULL, 'company'),
  (2, 'class-2', '2024-01-02 03:04:05', '2024-01-03 00:00:00', 1, '2024-01-03 00:00:00', 'old');
INSERT INTO OBJECT_ATTRIBUTE VALUES
  (1, 'attr-1', '2024-01-02 03:04:05', '2024-01-02 03:04:05', 0, NULL, 'numnova', 3),
  (2, 'attr-2', '2024-01-02 03:04:05', '2024-01-02 03:04:05', 0, NULL, 'usenova', 6);
INSERT INTO OBJECT_VAL_INTEGER VALUES
  (1, 'int-1', 3, NULL, 1, 2, '2024-01-02 03:04:05', '2024-01-02 03:04:05', 0, NULL, 7),
  (2, 'int-2', -1, NULL, 1, 2, '2024-01-02 03:04:05', '2024-01-02 03:04:05', 0, NULL, 8),
  (3, 'int-3', 3, NULL, 1, 2, '2024-01-02 03:04:05', '2024-01-04 00:00:00', 1, '2024-01-04 00:00:00', 9),
  (4, 'int-4', 3, 5, 9, 1, '2024-01-02 03:04:05', '2024-01-02 03:04:05', 0, NULL, 'abc');
INSERT INTO OBJECT_VAL_FLOAT VALUES
  (1, 'float-1', 3, NULL, 1, 1, '2024-01-02 03:04:05', '2024-01-02 03:04:05', 0, NULL, 2.5);
INSERT INTO OBJECT_VAL_BOOLEAN VALUES
  (1, 'bool-1', 3, NULL, 1, 2, '2024-01-02 03:04:05', '2024-01-02 03:04:05', 0, NULL, 'VRAI'),
  (2, 'bool-2', 3, NULL, 1, 2, '2024-01-02 03:04:05', '2024-01-02 03:04:05', 0, NULL, 0);
INSERT INTO OBJECT_VAL_STRING VALUES
  (1, 'string-1', 3, NULL, 1, 1, '2024-01-02 03:04:05', '2024-01-02 03:04:05', 0, NULL, 'Société "Ô"\');
INSERT INTO OBJECT_VAL_DATETIME VALUES
  (1, 'datetime-1', 3, NULL, 1, 1, '2024-01-02 03:04:05', '2024-01-02 03:04:05', 0, NULL, '2024-05-06 07:08:09.010');
)sql";

class FamiliesTest : public AttributesTest
{
protected:
    FamiliesTest()
    {
        sqlite::connection().executeScript(QString::fromUtf8(fixture));
        globalVar::userfileId = 3;
    }

    // Fills a value data set and gives it the backup's id/GUID lists.
    template <class DataSet> void prepare(DataSet &set)
    {
        set.fill();
        set.idFileList.setItems({{3, QStringLiteral("file-3")}});
        set.idClassList.load(QStringLiteral("OBJECT_CLASS"));
        set.idAttributeList.load(QStringLiteral("OBJECT_ATTRIBUTE"));
    }

    template <class DataSet> QString exported()
    {
        DataSet set;
        prepare(set);
        const sqlJsonExport result = set.toJson();
        EXPECT_TRUE(result.complete);
        return result.text;
    }
};

TEST_F(FamiliesTest, ExportsMatchTheBackupFormat)
{
    struct Case
    {
        std::function<QString()> exportText;
        const char *expected;
    };
    const Case cases[] = {
        {[] {
             dbobjectclassDataSet set;
             set.fill();
             return set.toJson().text;
         },
         R"("dbobjectclass": [{"IdKey":"class-1","AddDate":"2024-01-02 03:04:05.000","ModDate":"2024-01-02 03:04:05.678","Deleted":false,"DeletedDate":"null","Name":"company"}])"},
        {[] {
             dbobjectattributeDataSet set;
             set.fill();
             return set.toJson().text;
         },
         R"("dbobjectattribute": [{"IdKey":"attr-1","AddDate":"2024-01-02 03:04:05.000","ModDate":"2024-01-02 03:04:05.000","Deleted":false,"DeletedDate":"null","Name":"numnova","TypeOfValue":"3"}, )"
         R"({"IdKey":"attr-2","AddDate":"2024-01-02 03:04:05.000","ModDate":"2024-01-02 03:04:05.000","Deleted":false,"DeletedDate":"null","Name":"usenova","TypeOfValue":"6"}])"},
        {[this] { return exported<dbobjectintDataSet>(); },
         R"("dbobjectint": [{"IdKey":"int-1","IdFile":"file-3","IdRef":-1,"IdClass":"class-1","IdAttribute":"attr-2","AddDate":"2024-01-02 03:04:05.000","ModDate":"2024-01-02 03:04:05.000","Deleted":false,"DeletedDate":"null","Value":7}, )"
         R"({"IdKey":"int-4","IdFile":"file-3","IdRef":5,"IdClass":9,"IdAttribute":"attr-1","AddDate":"2024-01-02 03:04:05.000","ModDate":"2024-01-02 03:04:05.000","Deleted":false,"DeletedDate":"null","Value":0}])"},
        {[this] { return exported<dbobjectdoubleDataSet>(); },
         R"("dbobjectdouble": [{"IdKey":"float-1","IdFile":"file-3","IdRef":-1,"IdClass":"class-1","IdAttribute":"attr-1","AddDate":"2024-01-02 03:04:05.000","ModDate":"2024-01-02 03:04:05.000","Deleted":false,"DeletedDate":"null","Value":2.5}])"},
        {[this] { return exported<dbobjectboolDataSet>(); },
         R"("dbobjectbool": [{"IdKey":"bool-1","IdFile":"file-3","IdRef":-1,"IdClass":"class-1","IdAttribute":"attr-2","AddDate":"2024-01-02 03:04:05.000","ModDate":"2024-01-02 03:04:05.000","Deleted":false,"DeletedDate":"null","Value":true}, )"
         R"({"IdKey":"bool-2","IdFile":"file-3","IdRef":-1,"IdClass":"class-1","IdAttribute":"attr-2","AddDate":"2024-01-02 03:04:05.000","ModDate":"2024-01-02 03:04:05.000","Deleted":false,"DeletedDate":"null","Value":false}])"},
        {[this] { return exported<dbobjectstringDataSet>(); },
         R"("dbobjectstring": [{"IdKey":"string-1","IdFile":"file-3","IdRef":-1,"IdClass":"class-1","IdAttribute":"attr-1","AddDate":"2024-01-02 03:04:05.000","ModDate":"2024-01-02 03:04:05.000","Deleted":false,"DeletedDate":"null","Value":"Société \"Ô\"\\"}])"},
        {[this] { return exported<dbobjectdatetimeDataSet>(); },
         R"("dbobjectdatetime": [{"IdKey":"datetime-1","IdFile":"file-3","IdRef":-1,"IdClass":"class-1","IdAttribute":"attr-1","AddDate":"2024-01-02 03:04:05.000","ModDate":"2024-01-02 03:04:05.000","Deleted":false,"DeletedDate":"null","Value":"2024-05-06 07:08:09.010"}])"},
        {[] {
             dbobjectgenericDataSet set;
             set.idFileList.setItems({{3, QStringLiteral("file-3")}});
             const QDateTime date(QDate(2024, 1, 2), QTime(3, 4, 5));
             set.addRow({.Id = 4,
                         .IdKey = QStringLiteral("generic-1"),
                         .IdFile = 3,
                         .AddDate = date,
                         .ModDate = date,
                         .ClassName = QStringLiteral("company"),
                         .AttributeName = QStringLiteral("numnova"),
                         .Value = QStringLiteral("123"),
                         .ValueType = toString(dbValueTypes::string)});
             return set.toJson().text;
         },
         R"("dbobjectgeneric": [{"IdKey":"generic-1","IdFile":"file-3","AddDate":"2024-01-02 03:04:05.000","ModDate":"2024-01-02 03:04:05.000","Deleted":false,"DeletedDate":"null","ClassName":"company","AttributeName":"numnova","Value":"123","ValueType":"dbValueTypes.string"}])"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.exportText().toUtf8().toStdString(), std::string(c.expected));
}

TEST_F(FamiliesTest, EmptyAndBlankRowsAreLeftOutButCounted)
{
    QList<int> progress;
    dbobjectintDataSet set([&](int done) { progress.append(done); });
    EXPECT_EQ(set.toJson().text, QStringLiteral("\"dbobjectint\": []"));

    RowList<dbobjectintModel> rows;
    rows.append({.Id = 1, .IdKey = QStringLiteral("a"), .Value = 1});
    rows.append({});
    rows.append({.Id = 2, .IdKey = QStringLiteral("b"), .Value = 2});
    set.setRows(rows);
    const QString text = set.toJson().text;

    EXPECT_EQ(text.count(QStringLiteral("{\"IdKey\"")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("\"Value\":1}, {\"IdKey\":\"b\"")));
    EXPECT_EQ(progress, QList<int>({1, 2, 3}));
}

TEST_F(FamiliesTest, DefaultConditionsFollowTheCurrentUserFile)
{
    dbobjectintDataSet values;
    EXPECT_EQ(values.fill(), 2);
    EXPECT_EQ(values.rows()[0].IdKey, QStringLiteral("int-1"));
    EXPECT_EQ(values.rows()[1].IdKey, QStringLiteral("int-4"));

    globalVar::userfileId = -1;
    EXPECT_EQ(values.fill(), 1);
    EXPECT_EQ(values.rows()[0].IdKey, QStringLiteral("int-2"));

    values.defaultFilters = false;
    EXPECT_EQ(values.fill(), 4);

    // Classes and attributes: every row not soft-deleted, whatever the user file.
    dbobjectclassDataSet classes;
    EXPECT_EQ(classes.fill(), 1);
    classes.defaultFilters = false;
    EXPECT_EQ(classes.fill(), 2);
    dbobjectattributeDataSet attributes;
    EXPECT_EQ(attributes.fill(), 2);
}

TEST_F(FamiliesTest, FiltersReachTheJoinedTablesOrTheTableAlone)
{
    dbobjectintDataSet values;
    values.filter = QStringLiteral("[OBJECT_ATTRIBUTE].[Name] = ?");
    values.filterArguments = {QStringLiteral("usenova")};
    ASSERT_EQ(values.fill(), 1);
    EXPECT_EQ(values.rows()[0].IdKey, QStringLiteral("int-1"));

    values.tableOnly = true;
    values.filter = QStringLiteral("[OBJECT_VAL_INTEGER].[IdRef] = ?");
    values.filterArguments = {5};
    ASSERT_EQ(values.fill(), 1);
    EXPECT_EQ(values.rows()[0].IdKey, QStringLiteral("int-4"));
    EXPECT_TRUE(values.getCommand(true, values.filter, true, true)
                    .startsWith(QStringLiteral("SELECT * FROM [OBJECT_VAL_INTEGER] WHERE")));
}

TEST_F(FamiliesTest, RowsReadLeniently)
{
    exec(QStringLiteral("UPDATE OBJECT_VAL_DATETIME SET Value = NULL"));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    dbobjectdatetimeDataSet dates;
    ASSERT_EQ(dates.fill(), 1);
    ASSERT_TRUE(dates.rows()[0].Value.has_value());
    EXPECT_GE(*dates.rows()[0].Value, before);
    EXPECT_LE(*dates.rows()[0].Value, QDateTime::currentDateTime().addSecs(1));

    const dbobjectintModel fromText = dbobjectintHelper::fromMap({{"Id", QStringLiteral("12")},
                                                                  {"IdFile", QStringLiteral("x")},
                                                                  {"Value", QStringLiteral("5")}});
    EXPECT_EQ(fromText.Id, 12);
    EXPECT_EQ(fromText.IdFile, -1);
    EXPECT_EQ(fromText.IdClass, -1);
    EXPECT_EQ(fromText.Value, 5);
    EXPECT_FALSE(fromText.AddDate.has_value());
    EXPECT_EQ(fromText.state, sqlDataSetStates::none);
}

TEST_F(FamiliesTest, HelpersWriteIdsAsTheFamilyAsks)
{
    const dbobjectintModel value{.Id = 5,
                                 .IdKey = QStringLiteral("k"),
                                 .IdFile = 3,
                                 .IdClass = 1,
                                 .IdAttribute = 2,
                                 .Value = 9};
    EXPECT_EQ(
        dbobjectintHelper::toJsonString(value, {.addId = true, .idClass = QStringLiteral("c")}),
        QStringLiteral(R"({"Id":"5","IdKey":"k","IdFile":3,"IdRef":-1,"IdClass":"c",)"
                       R"("IdAttribute":2,"AddDate":"null","ModDate":"null","Deleted":false,)"
                       R"("DeletedDate":"null","Value":9})"));
    EXPECT_EQ(value.toString(), dbobjectintHelper::toJsonString(value, {.addId = true}));
    EXPECT_EQ(dbobjectintHelper::toJsonString(dbobjectintModel{.Value = 3}), QString());

    const dbobjectattributeModel attribute{
        .Id = 7, .IdKey = QStringLiteral("a"), .Name = QStringLiteral("n"), .TypeOfValue = 2};
    EXPECT_EQ(
        attribute.toString(),
        QStringLiteral(R"({"Id":"7","IdKey":"a","AddDate":"null","ModDate":"null",)"
                       R"("Deleted":false,"DeletedDate":"null","Name":"n","TypeOfValue":"2"})"));
    EXPECT_EQ(dbobjectclassHelper::toJsonString(dbobjectclassModel{.Name = QStringLiteral("x")}),
              QString());
    EXPECT_EQ(
        dbobjectgenericHelper::toJsonString(dbobjectgenericModel{.IdKey = QStringLiteral("g")}),
        QString());
}

TEST_F(FamiliesTest, StoreWritesExportWithTheirGuids)
{
    globalVar::userfileId = 8;
    ASSERT_TRUE(dbObject::setBoolValue("userinterface", "canenterkeyboarddate", false, 8));
    dbobjectboolDataSet set;
    set.filter = QStringLiteral("[OBJECT_CLASS].[Name] = ?");
    set.filterArguments = {QStringLiteral("userinterface")};
    set.fill();
    set.idFileList.setItems({{8, QStringLiteral("file-8")}});
    set.idClassList.load(QStringLiteral("OBJECT_CLASS"));
    set.idAttributeList.load(QStringLiteral("OBJECT_ATTRIBUTE"));
    ASSERT_EQ(set.length(), 1);
    const QString classGuid =
        scalar(QStringLiteral("SELECT IdKey FROM OBJECT_CLASS WHERE Name = 'userinterface'"))
            .toString();

    const QString text = set.toJson().text;

    EXPECT_TRUE(text.contains(QStringLiteral("\"IdFile\":\"file-8\",\"IdRef\":-1,\"IdClass\":\"") +
                              classGuid + u'"'));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\"Value\":false}]")));
}

} // namespace
