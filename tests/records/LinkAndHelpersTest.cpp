#include "common/core/records/RecordEnums.h"
#include "common/core/records/dbImage.h"
#include "common/core/records/dbSql.h"
#include "common/core/records/linkPrimaryKeyGuid.h"
#include "common/core/records/sqlCommand.h"
#include "common/core/records/sqlDataSetModel.h"
#include "common/core/sql/SqlError.h"
#include "tests/records/RecordsFixture.h"

namespace {

using LinkPrimaryKeyGuidTest = RecordsFixture;

TEST(LinkPrimaryKeyGuidFromMapTest, readsTheTextFormsOfIdAndKey)
{
    struct Case
    {
        RowMap map;
        qint64 id;
        const char *idKey;
    };
    const Case cases[] = {
        {{{QStringLiteral("Id"), qint64(4)}, {QStringLiteral("IdKey"), QStringLiteral("g")}},
         4,
         "g"},
        {{{QStringLiteral("Id"), QStringLiteral("12.9")}, {QStringLiteral("IdKey"), 5}}, 12, "5"},
        {{{QStringLiteral("Id"), QStringLiteral("abc")}}, 0, "null"},
        {{}, 0, "null"},
    };
    for (const Case &c : cases) {
        const linkPrimaryKeyGuid pair = linkPrimaryKeyGuid::fromMap(c.map);
        EXPECT_EQ(pair.id, c.id) << c.idKey;
        EXPECT_EQ(pair.idKey, QString::fromLatin1(c.idKey));
    }
    EXPECT_EQ((linkPrimaryKeyGuid{3, QStringLiteral("k")}).toString(),
              QStringLiteral("{id=3; idKey=k}"));
}

TEST(LinkPrimaryKeyGuidListTest, looksUpTheFirstPairEitherWay)
{
    linkPrimaryKeyGuidList list;
    EXPECT_EQ(list.getGuidFromId(1), QString());
    EXPECT_EQ(list.getIdFromGuid(QStringLiteral("a")), -1);

    list.setItems({{-1, QStringLiteral("minus")},
                   {1, QStringLiteral("a")},
                   {1, QStringLiteral("b")},
                   {2, QStringLiteral("a")}});
    EXPECT_EQ(list.getGuidFromId(-1), QString());
    EXPECT_EQ(list.getGuidFromId(1), QStringLiteral("a"));
    EXPECT_EQ(list.getGuidFromId(3), QString());
    EXPECT_EQ(list.getIdFromGuid(QStringLiteral("a")), 1);
    EXPECT_EQ(list.getIdFromGuid(QStringLiteral("b")), 1);
    EXPECT_EQ(list.getIdFromGuid(QStringLiteral("z")), -1);
    EXPECT_EQ(list.getIdFromGuid(2), -1);
}

TEST(LinkPrimaryKeyGuidListTest, answersAlikeForDenseAndScatteredIds)
{
    // Ids from 0 up are looked up by position, others through a hash: the same answers.
    const struct
    {
        const char *label;
        qint64 offset;
    } cases[] = {{"dense", 0}, {"far", 1'000'000'000'000}, {"negative", -1'000}};
    for (const auto &c : cases) {
        linkPrimaryKeyGuidList list;
        list.setItems({{c.offset + 3, QStringLiteral("three")},
                       {c.offset + 0, QStringLiteral("zero")},
                       {c.offset + 3, QStringLiteral("again")},
                       {c.offset + 7, QStringLiteral("seven")}},
                      linkPrimaryKeyGuidList::Lookups::guidsOfIds);
        EXPECT_EQ(list.getGuidFromId(c.offset + 3), QStringLiteral("three")) << c.label;
        EXPECT_EQ(list.getGuidFromId(c.offset + 0), QStringLiteral("zero")) << c.label;
        EXPECT_EQ(list.getGuidFromId(c.offset + 7), QStringLiteral("seven")) << c.label;
        for (const qint64 missing : {c.offset + 1, c.offset + 8, c.offset - 2, qint64(-1)})
            EXPECT_EQ(list.guidOf(missing), nullptr) << c.label << ' ' << missing;
    }
}

TEST_F(LinkPrimaryKeyGuidTest, loadsThePairsOfATableAndRoundTrips)
{
    const qint64 first = addGroup(QStringLiteral("one"));
    const qint64 second = addGroup(QStringLiteral("two"));
    linkPrimaryKeyGuidList list;
    list.load(QStringLiteral("TEST_GROUP"));
    ASSERT_EQ(list.items().size(), 2);
    for (const qint64 id : {first, second})
        EXPECT_EQ(list.getIdFromGuid(list.getGuidFromId(id)), id);
    EXPECT_EQ(list.getGuidFromId(second), QStringLiteral("group-two"));

    db->executeScript(QStringLiteral("DELETE FROM TEST_GROUP"));
    list.load(QStringLiteral("TEST_GROUP"));
    EXPECT_TRUE(list.items().isEmpty());
    EXPECT_THROW(list.load(QStringLiteral("MISSING")), SqlError);
}

TEST(DbHelpersTest, aliasOnlyWhenAsked)
{
    EXPECT_EQ(dbSql::alias(true, QStringLiteral("RowCount")), QStringLiteral(" as RowCount"));
    EXPECT_EQ(dbSql::alias(true, QStringLiteral("X as RowCount")), QStringLiteral("X as RowCount"));
    EXPECT_EQ(dbSql::alias(false, QStringLiteral("RowCount")), QString());
    EXPECT_EQ(dbSql::alias(true, QString()), QString());
}

TEST(DbHelpersTest, imagesTravelAsBase64)
{
    const QByteArray bytes("\x00\x89PNG\xff", 6);
    EXPECT_EQ(dbImage::dataToString(bytes), QStringLiteral("AIlQTkf/"));
    EXPECT_EQ(dbImage::dataToString({}), QString());

    struct Case
    {
        QVariant value;
        QByteArray expected;
    };
    const Case cases[] = {
        {QStringLiteral("AIlQTkf/"), bytes},
        {QStringLiteral("AIlQTkf_"), bytes},
        {QStringLiteral("YQ=="), QByteArray("a")},
        {QStringLiteral("abc"), QByteArray("abc")},
        {QStringLiteral("é!"), QByteArray("\xe9!")},
        {QStringLiteral("Ā"), QByteArray("\x00", 1)},
        {QVariant(), QByteArray()},
        {QByteArray("AIlQTkf/"), QByteArray()},
        {42, QByteArray()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dbImage::dataFromString(c.value), c.expected) << c.value.toString().toStdString();
}

TEST(DbHelpersTest, enumerationsHaveTheirTextForms)
{
    EXPECT_EQ(toString(sqlDataSetStates::insert), QStringLiteral("sqlDataSetStates.insert"));
    EXPECT_EQ(toString(CompareOperators::lessorequal),
              QStringLiteral("CompareOperators.lessorequal"));
    EXPECT_EQ(toString(OrderDirections::desc), QStringLiteral("OrderDirections.desc"));
    EXPECT_EQ(toString(orderStates::desc), QStringLiteral("orderStates.desc"));
}

TEST(DbHelpersTest, commandsAreAssembledInTheFrameworkOrder)
{
    const sqlCommand command{
        .table = QStringLiteral("T"),
        .select = QStringLiteral("SELECT DISTINCT [T].*"),
        .from = QStringLiteral("FROM [T]"),
        .defaultConditions = {QStringLiteral("[T].[Deleted]=0")},
        .conditions = {QStringLiteral("[T].[Id]=4")},
        .groupBy = QStringLiteral("GROUP BY [T].[Id] "),
        .orderByClause = QStringLiteral("ORDER BY [T].[Id] "),
    };
    struct Case
    {
        bool defaultFilters;
        const char *filter;
        bool orderBy;
        bool tableOnly;
        const char *expected;
    };
    const Case cases[] = {
        {true, "x=?", true, false,
         "SELECT DISTINCT [T].* FROM [T] WHERE [T].[Deleted]=0 AND [T].[Id]=4 AND x=? "
         "GROUP BY [T].[Id] ORDER BY [T].[Id] "},
        {false, "", false, true, "SELECT * FROM [T] WHERE [T].[Id]=4 GROUP BY [T].[Id] "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            command.build(c.defaultFilters, QString::fromLatin1(c.filter), c.orderBy, c.tableOnly),
            QString::fromLatin1(c.expected));
    EXPECT_EQ(sqlCommand{.table = QStringLiteral("T")}.build(true, {}, true, true),
              QStringLiteral("SELECT * FROM [T] "));
}

} // namespace
