#include "common/core/values/DataUtils.h"
#include "tests/records/family/TestItemModel.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// A model with its own blank rule, per-column read defaults and an image column.
struct LineModel : sqlDataSetModel
{
    qint64 Id = -1;
    double Quantity = 1;
    qint64 VatRound = 0;
    QByteArray Img;

    bool isEmpty() const { return Id == -1; }
    static const sqlColumns<LineModel> &columns()
    {
        static const sqlColumns<LineModel> table{
            {"Id", &LineModel::Id},
            {"Quantity", &LineModel::Quantity},
            {"VatRound", &LineModel::VatRound, {.readDefault = 10000}},
            {"Img", &LineModel::Img},
        };
        return table;
    }
};

const QDateTime march5(QDate(2024, 3, 5), QTime(9, 7, 3, 45));

TestItemModel sample()
{
    return TestItemModel{.Id = 7,
                         .IdKey = QStringLiteral("guid-7"),
                         .AddDate = march5,
                         .ModDate = march5.addDays(1),
                         .Deleted = false,
                         .Title = QStringLiteral("Ménage"),
                         .Price = 12.5,
                         .Active = true,
                         .IdGroup = 3,
                         .GroupName = QStringLiteral("Maison")};
}

bool isRecent(const std::optional<QDateTime> &date)
{
    return date && qAbs(date->secsTo(QDateTime::currentDateTime())) <= 5;
}

TEST(ModelHelperTest, toMapWritesColumnsInOrderWithIdAndComputedOnRequest)
{
    const TestItemModel model = sample();
    const RowMap plain = TestItemHelper::toMap(model);
    EXPECT_EQ(plain.names(), (QStringList{QStringLiteral("IdKey"), QStringLiteral("AddDate"),
                                          QStringLiteral("ModDate"), QStringLiteral("Deleted"),
                                          QStringLiteral("DeletedDate"), QStringLiteral("Title"),
                                          QStringLiteral("Price"), QStringLiteral("Active"),
                                          QStringLiteral("DueDate"), QStringLiteral("IdGroup")}));
    EXPECT_EQ(plain.value(u"AddDate"), QStringLiteral("2024-03-05 09:07:03.045"));
    EXPECT_TRUE(plain.value(u"DeletedDate").isNull());
    EXPECT_EQ(plain.value(u"Active").typeId(), QMetaType::Bool);
    EXPECT_EQ(plain.value(u"IdGroup").typeId(), QMetaType::LongLong);

    struct Case
    {
        bool addId;
        bool calcColumns;
        bool hasId;
        bool hasGroupName;
    };
    for (const Case c : {Case{true, false, true, false}, Case{false, true, false, true},
                         Case{true, true, true, true}}) {
        const RowMap map = TestItemHelper::toMap(model, c.addId, c.calcColumns);
        EXPECT_EQ(map.contains(u"Id"), c.hasId);
        EXPECT_EQ(map.contains(u"GroupName"), c.hasGroupName);
        EXPECT_EQ(map.nameAt(0) == u"Id", c.hasId);
    }
}

TEST(ModelHelperTest, fromMapReadsBackWhatToMapWrote)
{
    const TestItemModel model = sample();
    const TestItemModel back = TestItemHelper::fromMap(TestItemHelper::toMap(model, true, true));
    EXPECT_EQ(back.Id, 7);
    EXPECT_EQ(back.IdKey, model.IdKey);
    EXPECT_EQ(back.AddDate, model.AddDate);
    EXPECT_EQ(back.ModDate, model.ModDate);
    EXPECT_EQ(back.DeletedDate, std::nullopt);
    EXPECT_EQ(back.Title, model.Title);
    EXPECT_EQ(back.Price, 12.5);
    EXPECT_TRUE(back.Active);
    EXPECT_EQ(back.IdGroup, 3);
    EXPECT_EQ(back.GroupName, QStringLiteral("Maison"));
    EXPECT_EQ(back.state, sqlDataSetStates::none);
}

TEST(ModelHelperTest, fromMapFallsBackToDefaultsForMissingOrMistypedValues)
{
    const TestItemModel empty = TestItemHelper::fromMap({});
    EXPECT_EQ(empty.Id, -1);
    EXPECT_EQ(empty.IdGroup, -1);
    EXPECT_EQ(empty.Title, QString());
    EXPECT_EQ(empty.Price, 0);
    EXPECT_FALSE(empty.Active);
    EXPECT_TRUE(isRecent(empty.AddDate)) << "a missing date reads as now by default";
    EXPECT_EQ(empty.DueDate, std::nullopt) << "unless the column reads it as none";

    const TestItemModel odd =
        TestItemHelper::fromMap({{QStringLiteral("Id"), QStringLiteral("12")},
                                 {QStringLiteral("Title"), 42},
                                 {QStringLiteral("Price"), QStringLiteral("3,5")},
                                 {QStringLiteral("Active"), qint64(1)},
                                 {QStringLiteral("Deleted"), QStringLiteral("oui")},
                                 {QStringLiteral("IdGroup"), 2.5},
                                 {QStringLiteral("DueDate"), QStringLiteral("n/a")},
                                 {QStringLiteral("Unknown"), 1}});
    EXPECT_EQ(odd.Id, 12);
    EXPECT_EQ(odd.Title, QString());
    EXPECT_EQ(odd.Price, 3.5);
    EXPECT_TRUE(odd.Active);
    EXPECT_TRUE(odd.Deleted);
    EXPECT_EQ(odd.IdGroup, -1);
    EXPECT_EQ(odd.DueDate, std::nullopt);
}

TEST(ModelHelperTest, toJsonStringIsCompactAndEmptyForABlankModel)
{
    EXPECT_EQ(TestItemHelper::toJsonString(TestItemModel{}), QString());
    EXPECT_TRUE(TestItemHelper::isBlank(TestItemModel{.GroupName = QStringLiteral("computed")}));
    EXPECT_FALSE(TestItemHelper::isBlank(TestItemModel{.Title = QStringLiteral("x")}));

    const TestItemModel model{.Id = 4, .IdKey = QStringLiteral("k"), .Title = QStringLiteral("t")};
    EXPECT_EQ(TestItemHelper::toJsonString(model),
              QStringLiteral("{\"IdKey\":\"k\",\"AddDate\":null,\"ModDate\":null,"
                             "\"Deleted\":false,\"DeletedDate\":null,\"Title\":\"t\","
                             "\"Price\":0.0,\"Active\":false,\"DueDate\":null,\"IdGroup\":-1}"));
    EXPECT_TRUE(TestItemHelper::toJsonString(model, true).startsWith(QStringLiteral("{\"Id\":4,")));
}

} // namespace

namespace {

TEST(ModelHelperTest, columnOptionsAndTheModelsOwnBlankRuleApply)
{
    const LineModel read =
        sqlModelHelper<LineModel>::fromMap({{QStringLiteral("Quantity"), QStringLiteral("n/a")},
                                            {QStringLiteral("Img"), QStringLiteral("YQ==")}});
    EXPECT_EQ(read.Quantity, 1) << "the model's own default";
    EXPECT_EQ(read.VatRound, 10000) << "the column's read default";
    EXPECT_EQ(read.Img, QByteArray("a"));
    EXPECT_EQ(sqlModelHelper<LineModel>::toMap(read).value(u"Img"), QStringLiteral("YQ=="));

    EXPECT_EQ(sqlModelHelper<LineModel>::toJsonString(LineModel{.Quantity = 5}), QString());
    EXPECT_EQ(sqlModelHelper<LineModel>::toJsonString(LineModel{.Id = 2}, true),
              QStringLiteral(R"({"Id":2,"Quantity":1.0,"VatRound":0,"Img":""})"));
}

} // namespace

namespace {

TEST(ModelHelperTest, storedDateTextsReadAsTheLenientReaderReadsThem)
{
    // Stored forms take a fast path; the others, and parts out of range, the lenient reader.
    const char *texts[] = {
        "2024-03-05 09:07:03.045",    "2024-03-05 09:07:03", "2024-03-05T23:59:59.999",
        "2024-02-29 00:00:00",        "2023-02-29 10:00:00", "2024-03-05 24:00:00",
        "2024-03-05 09:07:03.045123", "2024-03-05",          "05/03/2024 09:07:03",
    };
    for (const char *text : texts) {
        const TestItemModel model =
            TestItemHelper::fromMap({{QStringLiteral("AddDate"), QString::fromLatin1(text)}});
        EXPECT_EQ(model.AddDate, DataUtils::checkDate(QString::fromLatin1(text))) << text;
    }
}

} // namespace
