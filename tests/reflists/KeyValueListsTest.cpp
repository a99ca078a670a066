// The code/label reference lists loaded from the shipped assets.

#include "common/address/AddressCountry.h"
#include "common/address/AddressRepeatIndex.h"
#include "common/address/AddressType.h"

#include <gtest/gtest.h>

namespace {

// A couple of each file that the application relies on.
template <class List> struct KnownCouple;
template <> struct KnownCouple<AddressCountry>
{
    static constexpr const char *key = "99100";
    static constexpr const char *label = "FRANCE";
};
template <> struct KnownCouple<AddressType>
{
    static constexpr const char *key = "BD";
    static constexpr const char *label = "Boulevard";
};
template <> struct KnownCouple<AddressRepeatIndex>
{
    static constexpr const char *key = "T";
    static constexpr const char *label = "Ter";
};

template <class List> class KeyValueReferenceList : public ::testing::Test
{
};
using KeyValueLists = ::testing::Types<AddressCountry, AddressType, AddressRepeatIndex>;
TYPED_TEST_SUITE(KeyValueReferenceList, KeyValueLists);

TYPED_TEST(KeyValueReferenceList, StartsWithTheEmptyCoupleThenTheFileInOrder)
{
    TypeParam list;
    QString error;
    ASSERT_TRUE(list.load(&error)) << error.toStdString();
    ASSERT_GE(list.length(), 3);
    const dataCoupleDynamic &first = list.items().first();
    EXPECT_EQ(first.value1, QVariant(QString()));
    EXPECT_EQ(first.value2, QVariant(QString()));
    EXPECT_FALSE(list.items().at(1).value1.toString().isEmpty());

    const QString key = QString::fromUtf8(KnownCouple<TypeParam>::key);
    const QString label = QString::fromUtf8(KnownCouple<TypeParam>::label);
    EXPECT_EQ(list.value(key), label);
    EXPECT_EQ(list.key(label), key);
    EXPECT_EQ(list.key(QStringLiteral("no such label")), QString());

    // A second load replaces the content instead of appending to it.
    const qsizetype length = list.length();
    ASSERT_TRUE(list.load());
    EXPECT_EQ(list.length(), length);
}

TEST(KeyValueReferenceLists, CountriesKeepEveryTerritoryOfASharedCode)
{
    AddressCountry countries;
    ASSERT_TRUE(countries.load());
    EXPECT_EQ(countries.items().at(1).value1, QVariant(QStringLiteral("99100")));
    EXPECT_EQ(countries.items().at(1).value2, QVariant(QStringLiteral("FRANCE")));
    EXPECT_EQ(countries.key(QStringLiteral("BERMUDES")), QStringLiteral("99425"));
    EXPECT_EQ(countries.key(QStringLiteral("MONTSERRAT")), QStringLiteral("99425"));
    // The label of a shared code is its first one in the file.
    EXPECT_EQ(countries.value(QStringLiteral("99425")), QStringLiteral("ANGUILLA"));
}

TEST(KeyValueReferenceLists, CountryCheckNeedsTheLabelOfTheKey)
{
    AddressCountry countries;
    ASSERT_TRUE(countries.load());
    struct Case
    {
        const char *key;
        const char *value;
        bool expected;
    };
    const Case cases[] = {
        {"99100", "FRANCE", true},
        {"99425", "BERMUDES", true},
        {"99100", "France", false},    // labels compare exactly
        {"99100", "ATLANTIDE", false}, // right key, unknown label
        {"99109", "FRANCE", false},    // known label, another key
        {"", "", false},               // the empty first couple
        {"", "FRANCE", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " | " + c.value);
        EXPECT_EQ(countries.check(QString::fromUtf8(c.key), QString::fromUtf8(c.value)),
                  c.expected);
    }
    EXPECT_FALSE(AddressCountry().check(QStringLiteral("99100"), QStringLiteral("FRANCE")));
}

} // namespace
