#include "common/core/sql/RowMap.h"
#include "common/core/sql/RowJsonText.h"

#include <QDateTime>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(RowMapTest, keepsColumnOrderAndReplacesInPlace)
{
    RowMap map{{QStringLiteral("b"), 1}, {QStringLiteral("a"), 2}};
    map.insert(QStringLiteral("c"), 3);
    map.insert(QStringLiteral("b"), 10);
    EXPECT_EQ(map.names(),
              (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_EQ(map.value(u"b"), 10);

    QStringList seen;
    for (const auto &[name, value] : map)
        seen.append(name + u'=' + value.toString());
    EXPECT_EQ(seen,
              (QStringList{QStringLiteral("b=10"), QStringLiteral("a=2"), QStringLiteral("c=3")}));

    EXPECT_TRUE(map.remove(u"a"));
    EXPECT_FALSE(map.remove(u"a"));
    EXPECT_EQ(map.size(), 2);
    EXPECT_EQ(map.value(u"c"), 3);
}

TEST(RowMapTest, looksNamesUpCaseSensitivelyInAnyOrder)
{
    const RowMap map{{QStringLiteral("Id"), 1},
                     {QStringLiteral("IdKey"), QStringLiteral("g")},
                     {QStringLiteral("Value"), QVariant()}};
    EXPECT_EQ(map.value(u"Value"), QVariant());
    EXPECT_TRUE(map.contains(u"Value"));
    EXPECT_EQ(map.value(u"IdKey"), QStringLiteral("g"));
    EXPECT_EQ(map.value(u"Id"), 1);
    EXPECT_FALSE(map.contains(u"idkey"));
    EXPECT_FALSE(map.value(u"missing").isValid());
}

TEST(RowMapTest, convertsToAndFromOrderedJson)
{
    const RowMap map{{QStringLiteral("z"), qint64(1)},
                     {QStringLiteral("a"), 2.5},
                     {QStringLiteral("t"), QStringLiteral("é\"")},
                     {QStringLiteral("b"), true},
                     {QStringLiteral("n"), QVariant()},
                     {QStringLiteral("bytes"), QByteArray("hi")},
                     {QStringLiteral("d"), QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3, 45))}};
    EXPECT_EQ(map.toJson().dump(),
              "{\"z\":1,\"a\":2.5,\"t\":\"é\\\"\",\"b\":true,\"n\":null,\"bytes\":\"aGk=\","
              "\"d\":\"2024-03-05 09:07:03.045\"}");

    const RowMap back = RowMap::fromJson(nlohmann::ordered_json::parse(
        R"({"z":1,"a":2.5,"t":"é","b":true,"n":null,"big":18446744073709551615,"o":{"k":[1]}})"));
    EXPECT_EQ(back.names(),
              (QStringList{QStringLiteral("z"), QStringLiteral("a"), QStringLiteral("t"),
                           QStringLiteral("b"), QStringLiteral("n"), QStringLiteral("big"),
                           QStringLiteral("o")}));
    EXPECT_EQ(back.value(u"z").typeId(), QMetaType::LongLong);
    EXPECT_EQ(back.value(u"a"), 2.5);
    EXPECT_EQ(back.value(u"t"), QStringLiteral("é"));
    EXPECT_EQ(back.value(u"b").typeId(), QMetaType::Bool);
    EXPECT_TRUE(back.value(u"n").isNull());
    EXPECT_EQ(back.value(u"big").typeId(), QMetaType::Double);
    EXPECT_EQ(back.value(u"o"), QStringLiteral("{\"k\":[1]}"));
    EXPECT_THROW(RowMap::fromJson(nlohmann::ordered_json::array()), std::invalid_argument);
}

TEST(RowMapTest, writesTheSameTextAsTheJsonEncoder)
{
    const RowMap map{
        {QStringLiteral("n"), QVariant()},
        {QStringLiteral("b"), false},
        {QStringLiteral("i"), qint64(-9007199254740993)},
        {QStringLiteral("small"), 7},
        {QStringLiteral("u"), quint64(18446744073709551615ULL)},
        {QStringLiteral("whole"), 2.0},
        {QStringLiteral("tenth"), 0.1},
        {QStringLiteral("tiny"), 1e-7},
        {QStringLiteral("huge"), 1e21},
        {QStringLiteral("long"), 123456789012345678.0},
        {QStringLiteral("nan"), std::nan("")},
        {QStringLiteral("controls"), QString::fromUtf16(u"a\u0001\b\t\n\f\r\u001f\u007f\"\\/z")},
        {QStringLiteral("accents"), QStringLiteral("Zoé « Noël » ☕ 😀")},
        {QStringLiteral("empty"), QString()},
        {QStringLiteral("bytes"), QByteArray("\x00\xff", 2)},
        {QStringLiteral("date"), QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3, 45))},
        {QStringLiteral("key \"quoted\""), QStringLiteral("v")},
    };
    const std::string encoded = map.toJson().dump();
    EXPECT_EQ(map.toJsonText(), QString::fromStdString(encoded));
    EXPECT_EQ(RowMap().toJsonText(), QStringLiteral("{}"));
    // The backup's form, straight to UTF-8 after what the bytes already hold.
    QByteArray bytes("[");
    RowJsonText::append(bytes, map);
    EXPECT_EQ(bytes, QByteArray("[") + QByteArray::fromStdString(encoded));
}

TEST(RowMapTest, writesEveryNumberAsTheJsonEncoder)
{
    // Amounts, the edges of the form (whole numbers, exponents, negative zero, subnormals,
    // infinities) and numbers of every bit pattern.
    std::vector<double> numbers{0.0,
                                -0.0,
                                1.0,
                                -1.0,
                                0.1,
                                30.125,
                                60.25,
                                1e-5,
                                1e-7,
                                1e15,
                                1e16,
                                1e17,
                                1e21,
                                1e300,
                                5e-324,
                                1.7976931348623157e308,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::nan("")};
    std::mt19937_64 bits(20261216);
    for (int index = 0; index < 20000; ++index) {
        numbers.push_back(std::bit_cast<double>(bits()));
        numbers.push_back(double(bits() % 10000000) / 100.0);
    }
    for (const double number : numbers) {
        QByteArray written;
        RowJsonText::appendDouble(written, number);
        ASSERT_EQ(written.toStdString(), nlohmann::ordered_json(number).dump()) << number;
    }
}

} // namespace
