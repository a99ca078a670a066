#include "common/core/lists/FlagLists.h"
#include "common/core/lists/KeyValueList.h"
#include "common/core/lists/listCoupleDynamic.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QString FR = QStringLiteral("FR");
const QString France = QStringLiteral("France");

TEST(listCoupleDynamic, refusesDuplicatesOnlyWhereAsked)
{
    listCoupleDynamic withKey;
    withKey.add(FR, QStringLiteral("Française"));
    withKey.add(FR, France, true, true);
    EXPECT_EQ(withKey.length(), 1);

    listCoupleDynamic withLabel;
    withLabel.add(QStringLiteral("DE"), France);
    withLabel.add(FR, France, true, true);
    EXPECT_EQ(withLabel.length(), 1);
    withLabel.add(FR, France, true, false);
    EXPECT_EQ(withLabel.length(), 2);

    listCoupleDynamic free;
    free.add(FR, QStringLiteral("Fr"));
    free.add(FR, QStringLiteral("Fr"));
    EXPECT_EQ(free.length(), 2);
    EXPECT_TRUE(free.isNotEmpty());
    EXPECT_FALSE(listCoupleDynamic().isNotEmpty());
}

TEST(listCoupleDynamic, looksUpTheFirstMatchInBothDirections)
{
    listCoupleDynamic list;
    list.add(1, QStringLiteral("un"));
    list.add(QStringLiteral("2"), QStringLiteral("deux"));
    list.add(3.0, QStringLiteral("trois"));
    list.add(QVariant(), QStringLiteral("rien"));
    list.add(4, QStringLiteral("un"));

    EXPECT_EQ(list.value2OfValue1(1.0), QVariant(QStringLiteral("un")));
    EXPECT_EQ(list.value2OfValue1(qint64(3)), QVariant(QStringLiteral("trois")));
    EXPECT_FALSE(list.value2OfValue1(2).isValid()) << "a text is not a number";
    EXPECT_EQ(list.value2OfValue1(QStringLiteral("2")), QVariant(QStringLiteral("deux")));
    EXPECT_EQ(list.value1OfValue2(QStringLiteral("un")), QVariant(1));
    EXPECT_FALSE(list.value1OfValue2(QStringLiteral("Allemagne")).isValid());

    EXPECT_EQ(list.indexOfValue2(QStringLiteral("un")), 0);
    EXPECT_EQ(list.indexOfValue2(QStringLiteral("rien")), 3);
    EXPECT_EQ(list.indexOfValue2(QStringLiteral("cinq")), -1);
    EXPECT_EQ(listCoupleDynamic().indexOfValue2(QStringLiteral("un")), -1);

    EXPECT_FALSE(list.value1Exist(QVariant())) << "none never exists as value1";
    EXPECT_TRUE(list.value1Exist(4));
    EXPECT_TRUE(list.value2Exist(QStringLiteral("deux")));
    EXPECT_FALSE(listCoupleDynamic().value2Exist(QVariant()));
}

TEST(dataCoupleDynamic, roundTripsThroughItsMapAndJson)
{
    dataCoupleDynamic couple;
    couple.fromMap({{QStringLiteral("value1"), FR}, {QStringLiteral("other"), 1}});
    EXPECT_EQ(couple.value1, QVariant(FR));
    EXPECT_FALSE(couple.value2.isValid());
    EXPECT_EQ(couple.toJsonString(), QStringLiteral(R"({"value1":"FR","value2":null})"));

    couple.value2 = 2.5;
    EXPECT_EQ(couple.toMap().keys(), QStringList({"value1", "value2"}));
    EXPECT_EQ(couple.toString(), QStringLiteral(R"({"value1":"FR","value2":2.5})"));
    couple.value1 = qint64(12);
    couple.value2 = QStringLiteral("guillemets \" et é");
    EXPECT_EQ(couple.toJsonString(),
              QStringLiteral(R"({"value1":12,"value2":"guillemets \" et é"})"));

    couple.value2 = std::nan("");
    EXPECT_EQ(couple.toJsonString(), QString());
}

TEST(KeyValueList, keepsTheFirstLabelOfAKeyAndAnswersEmptyTexts)
{
    KeyValueList countries;
    countries.addKeyValue(FR, France);
    countries.addKeyValue(FR, QStringLiteral("Française"));
    countries.addKeyValue(QStringLiteral("DE"), QStringLiteral("Allemagne"));
    countries.addKeyValue(QStringLiteral("AT"), QStringLiteral("Allemagne"));

    EXPECT_EQ(countries.value(FR), France);
    EXPECT_EQ(countries.key(QStringLiteral("Allemagne")), QStringLiteral("DE"));
    EXPECT_EQ(countries.key(QStringLiteral("Italie")), QString());
    EXPECT_EQ(countries.value(QStringLiteral("IT")), QString());
    EXPECT_EQ(countries.values(), QStringList({"France", "Allemagne", "Allemagne"}));
    EXPECT_EQ(countries.toString(), QStringLiteral("{key: FR, value: France}, {key: DE, value: "
                                                   "Allemagne}, {key: AT, value: Allemagne}"));
    EXPECT_EQ(KeyValueList().toString(), QString());
}

TEST(KeyValueList, addValuesReplacesTheContentWithUniqueKeys)
{
    KeyValueList periods;
    periods.addKeyValue(QStringLiteral("old"), QStringLiteral("ancien"));
    periods.addValues({{QStringLiteral("0"), QStringLiteral("Mois")},
                       {QStringLiteral("1"), QStringLiteral("Trimestre")},
                       {QStringLiteral("0"), QStringLiteral("Doublon")}});
    EXPECT_EQ(periods.values(), QStringList({"Mois", "Trimestre"}));

    // Refilling a list from its own couples keeps them.
    periods.addValues(periods.items());
    EXPECT_EQ(periods.values(), QStringList({"Mois", "Trimestre"}));
}

TEST(BoolStrucList, findsFlagsWithoutRegardToCase)
{
    BoolStrucList errors;
    errors.add(QStringLiteral("EMAIL"));
    errors.add(QStringLiteral("phone"));
    EXPECT_FALSE(errors.containTrue());

    errors.set(QStringLiteral("Email"), true);
    EXPECT_TRUE(errors.get(QStringLiteral("email")));
    EXPECT_TRUE(errors.containTrue());
    EXPECT_FALSE(errors.get(QStringLiteral("unknown")));

    errors.set(QStringLiteral("unknown"), true);
    EXPECT_FALSE(errors.get(QStringLiteral("phone")));
    ASSERT_EQ(errors.items().size(), 2);

    errors.allToFalse();
    EXPECT_FALSE(errors.containTrue());
}

TEST(FocusDataList, marksAtMostOneField)
{
    FocusDataList focus;
    focus.add(QStringLiteral("a"), false);
    focus.add(QStringLiteral("b"), false);
    focus.add(QStringLiteral("c"), true);

    focus.set(QStringLiteral("a"), true);
    EXPECT_TRUE(focus.get(QStringLiteral("A")));
    EXPECT_FALSE(focus.get(QStringLiteral("c")));

    focus.set(QStringLiteral("b"), true);
    EXPECT_FALSE(focus.get(QStringLiteral("a")));
    EXPECT_TRUE(focus.get(QStringLiteral("b")));

    focus.set(QStringLiteral("b"), false);
    for (const FocusData &flag : focus.items())
        EXPECT_FALSE(flag.value) << flag.name.toStdString();

    focus.set(QStringLiteral("a"), true);
    focus.set(QStringLiteral("unknown"), true);
    EXPECT_FALSE(focus.get(QStringLiteral("a"))) << "setting an unknown name true clears all";
    EXPECT_FALSE(focus.get(QStringLiteral("unknown")));
}

} // namespace
