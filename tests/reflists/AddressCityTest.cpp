// The commune list: look-ups on a small list, then the shipped asset.

#include "common/address/AddressCity.h"
#include "common/address/AddressCityHelper.h"
#include "common/core/sql/RowMap.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

AddressCityModel city(const char *title, const char *code, const char *postcode)
{
    const QString insee = QString::fromUtf8(code);
    return {QString::fromUtf8(title), insee, insee.right(3), QString::fromUtf8(postcode),
            QStringLiteral("0") + insee.left(2)};
}

class SmallCityList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cities.add(city("Nantua", "01269", "01130"));
        cities.add(city("Sainte-Marie", "05157", "05150"));
        cities.add(city("Nantua", "01269", "01460"));
        cities.add(city("Sainte-Marie", "08398", "08400"));
        cities.add(city("Paris", "75056", "75001"));
        cities.add(city("Pargny", "80615", "80190"));
    }

    QStringList titlesFound(const QString &text) const
    {
        QStringList titles;
        for (const AddressCityModel &row : cities.find(text))
            titles.append(row.title + QLatin1Char('/') + row.postcode);
        return titles;
    }

    AddressCity cities;
};

TEST_F(SmallCityList, PostcodeOfTitleGathersEveryPostcodeInFileOrder)
{
    EXPECT_EQ(cities.postcodeOfTitle(QStringLiteral("Nantua")), QStringLiteral("01130 01460 "));
    EXPECT_EQ(cities.postcodeOfTitle(QStringLiteral("Paris")), QStringLiteral("75001 "));
    EXPECT_EQ(cities.postcodeOfTitle(QStringLiteral("nantua")), QString());
    EXPECT_EQ(cities.postcodeOfTitle(QStringLiteral("Lyon")), QString());
    EXPECT_EQ(AddressCity().postcodeOfTitle(QStringLiteral("Nantua")), QString());
}

TEST_F(SmallCityList, FirstMatchLookUpsAreExactAndNeverFail)
{
    struct Case
    {
        const char *name;
        QString (AddressCityList::*lookUp)(const QString &) const;
        const char *text;
        const char *expected;
    };
    const Case cases[] = {
        {"code of a repeated title is the first", &AddressCityList::codeOfTitle, "Sainte-Marie",
         "05157"},
        {"code of title is case-sensitive", &AddressCityList::codeOfTitle, "PARIS", ""},
        {"code of postcode", &AddressCityList::codeOfPostcode, "08400", "08398"},
        {"code of a postcode prefix", &AddressCityList::codeOfPostcode, "084", ""},
        {"title of postcode", &AddressCityList::titleOfPostcode, "01460", "Nantua"},
        {"title of unknown postcode", &AddressCityList::titleOfPostcode, "99999", ""},
        {"short code of code", &AddressCityList::shortCodeOfLongcode, "80615", "615"},
        {"short code of a postcode", &AddressCityList::shortCodeOfLongcode, "80190", ""},
        {"department of postcode", &AddressCityList::departmentcodeOfPostcode, "75001", "075"},
        {"department of empty text", &AddressCityList::departmentcodeOfPostcode, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ((cities.*c.lookUp)(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected));
        EXPECT_EQ((AddressCity().*c.lookUp)(QString::fromUtf8(c.text)), QString());
    }
    EXPECT_TRUE(cities.postcodeExist(QStringLiteral("05150")));
    EXPECT_FALSE(cities.postcodeExist(QStringLiteral("0515")));
    EXPECT_FALSE(AddressCity().postcodeExist(QStringLiteral("05150")));
}

TEST_F(SmallCityList, FindMatchesPostcodePrefixOrTitlePrefixIgnoringCase)
{
    EXPECT_EQ(titlesFound(QStringLiteral("01")),
              QStringList({QStringLiteral("Nantua/01130"), QStringLiteral("Nantua/01460")}));
    EXPECT_EQ(titlesFound(QStringLiteral("par")),
              QStringList({QStringLiteral("Paris/75001"), QStringLiteral("Pargny/80190")}));
    EXPECT_EQ(
        titlesFound(QStringLiteral("sAINTE-m")),
        QStringList({QStringLiteral("Sainte-Marie/05150"), QStringLiteral("Sainte-Marie/08400")}));
    // A prefix only: the middle of a title or of a postcode is not found.
    EXPECT_TRUE(titlesFound(QStringLiteral("ris")).isEmpty());
    EXPECT_TRUE(titlesFound(QStringLiteral("130")).isEmpty());
    EXPECT_TRUE(titlesFound(QString()).isEmpty());
    EXPECT_TRUE(AddressCity().find(QStringLiteral("01")).isEmpty());
}

TEST_F(SmallCityList, CheckCityPostCodeAcceptsOnlyAWholePostcodeOfTheCity)
{
    struct Case
    {
        const char *postcode;
        const char *city;
        const char *code;
        bool expected;
    };
    const Case cases[] = {
        {"01130", "Nantua", "01269", true},
        {"01460", "Nantua", "01269", true},
        // The code is required, but not compared with the city's.
        {"01460", "Nantua", "99999", true},
        {"01460", "Nantua", "", false},
        {"", "Nantua", "01269", false},
        {"01130", "", "01269", false},
        // Parts of a postcode, or of the gathered postcodes, are not postcodes.
        {"011", "Nantua", "01269", false},
        {"0", "Nantua", "01269", false},
        {"01130 01460", "Nantua", "01269", false},
        {"30 0", "Nantua", "01269", false},
        {" ", "Nantua", "01269", false},
        // A postcode of another city, a city in another case.
        {"75001", "Nantua", "01269", false},
        {"01130", "NANTUA", "01269", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.postcode) + " | " + c.city + " | " + c.code);
        EXPECT_EQ(cities.checkCityPostCode(QString::fromUtf8(c.postcode), QString::fromUtf8(c.city),
                                           QString::fromUtf8(c.code)),
                  c.expected);
    }
    EXPECT_FALSE(cities.checkCityPostCode(QStringLiteral("01130"), QStringLiteral("Nantua")));
}

TEST(AddressCityHelper, ReadsTextsLenientlyAndWritesKeysInFileOrder)
{
    const AddressCityModel row = AddressCityHelper::fromMap({
        {QStringLiteral("departmentcode"), QStringLiteral("02A")},
        {QStringLiteral("title"), QStringLiteral("Ajaccio")},
        {QStringLiteral("code"), QStringLiteral("2A004")},
        {QStringLiteral("postcode"), 20000},
        {QStringLiteral("other"), QStringLiteral("ignored")},
    });
    EXPECT_EQ(row.title, QStringLiteral("Ajaccio"));
    EXPECT_EQ(row.postcode, QString()) << "a number is not a text";
    EXPECT_EQ(row.shortcode, QString());
    EXPECT_FALSE(row.isNotEmpty());
    EXPECT_EQ(row.toString(), QString());

    const AddressCityModel paris = city("Paris", "75056", "75001");
    EXPECT_TRUE(paris.isNotEmpty());
    EXPECT_EQ(paris.toString(),
              QStringLiteral(R"({"title":"Paris","code":"75056","shortcode":"056",)"
                             R"("postcode":"75001","departmentcode":"075"})"));
    const RowMap map = AddressCityHelper::toMap(paris);
    EXPECT_EQ(map.names(), QStringList({QStringLiteral("title"), QStringLiteral("code"),
                                        QStringLiteral("shortcode"), QStringLiteral("postcode"),
                                        QStringLiteral("departmentcode")}));
    EXPECT_EQ(map.valueAt(0), QVariant(QStringLiteral("Paris")));
    EXPECT_EQ(AddressCityHelper::fromMap(map).toString(), paris.toString());
}

// The shipped asset, loaded once for the suite.
class ShippedCities : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        cities = new AddressCity;
        QString error;
        loaded = cities->load(&error);
        loadError = error;
    }
    static void TearDownTestSuite()
    {
        delete cities;
        cities = nullptr;
    }

    static inline AddressCity *cities = nullptr;
    static inline bool loaded = false;
    static inline QString loadError;
};

TEST_F(ShippedCities, LoadsEveryCommuneWithoutAnEmptyFirstRow)
{
    ASSERT_TRUE(loaded) << loadError.toStdString();
    EXPECT_GT(cities->length(), 35000);
    EXPECT_TRUE(cities->items().first().isNotEmpty());
    EXPECT_EQ(cities->items().first().toString(),
              QStringLiteral(R"({"title":"L'Abergement-Clémenciat","code":"01001",)"
                             R"("shortcode":"001","postcode":"01400","departmentcode":"001"})"));
}

TEST_F(ShippedCities, ParisHasItsTwentyOnePostcodesAndArrondissements)
{
    ASSERT_TRUE(loaded);
    QString expected;
    for (int district = 1; district <= 20; ++district)
        expected += QStringLiteral("750%1 ").arg(district, 2, 10, QLatin1Char('0'));
    expected += QStringLiteral("75116 ");
    EXPECT_EQ(cities->postcodeOfTitle(QStringLiteral("Paris")), expected);
    EXPECT_EQ(cities->codeOfTitle(QStringLiteral("Paris")), QStringLiteral("75056"));
    EXPECT_EQ(cities->shortCodeOfLongcode(QStringLiteral("75056")), QStringLiteral("056"));
    EXPECT_EQ(cities->departmentcodeOfPostcode(QStringLiteral("75008")), QStringLiteral("075"));

    EXPECT_TRUE(cities->checkCityPostCode(QStringLiteral("75116"), QStringLiteral("Paris"),
                                          QStringLiteral("75056")));
    for (const char *fragment : {"75", "750", "7501", "75001 75002", "5001"}) {
        SCOPED_TRACE(fragment);
        EXPECT_FALSE(cities->checkCityPostCode(QString::fromUtf8(fragment), QStringLiteral("Paris"),
                                               QStringLiteral("75056")));
    }

    struct Arrondissement
    {
        const char *code;
        const char *title;
    };
    const Arrondissement arrondissements[] = {
        {"75101", "Paris 1er Arrondissement"},     {"75120", "Paris 20e Arrondissement"},
        {"69381", "Lyon 1er Arrondissement"},      {"69389", "Lyon 9e Arrondissement"},
        {"13201", "Marseille 1er Arrondissement"}, {"13216", "Marseille 16e Arrondissement"},
    };
    for (const Arrondissement &a : arrondissements) {
        SCOPED_TRACE(a.code);
        EXPECT_EQ(cities->codeOfTitle(QString::fromUtf8(a.title)), QString::fromUtf8(a.code));
    }
}

TEST_F(ShippedCities, CommuneWithTwoPostcodesAndPrefixSearches)
{
    ASSERT_TRUE(loaded);
    EXPECT_EQ(cities->postcodeOfTitle(QStringLiteral("Nantua")), QStringLiteral("01130 01460 "));
    EXPECT_EQ(cities->departmentcodeOfPostcode(QStringLiteral("20000")), QStringLiteral("02A"));

    const QList<AddressCityModel> byPostcode = cities->find(QStringLiteral("75"));
    ASSERT_FALSE(byPostcode.isEmpty());
    for (const AddressCityModel &row : byPostcode)
        EXPECT_TRUE(row.postcode.startsWith(QStringLiteral("75"))) << row.title.toStdString();

    const QList<AddressCityModel> byTitle = cities->find(QStringLiteral("par"));
    ASSERT_FALSE(byTitle.isEmpty());
    bool paris = false;
    for (const AddressCityModel &row : byTitle) {
        EXPECT_TRUE(row.title.toUpper().startsWith(QStringLiteral("PAR")))
            << row.title.toStdString();
        paris = paris || row.title == QStringLiteral("Paris");
    }
    EXPECT_TRUE(paris);
    EXPECT_EQ(cities->find(QStringLiteral("PAR")).size(), byTitle.size());
}

TEST_F(ShippedCities, FindAgreesWithUpperCasedTitlesOnAccentsAndLigatures)
{
    ASSERT_TRUE(loaded);
    for (const QString &text :
         {QStringLiteral("é"), QStringLiteral("ÉCH"), QStringLiteral("œu"), QStringLiteral("l'ab"),
          QStringLiteral("SAINT-ÉT"), QStringLiteral("île")}) {
        SCOPED_TRACE(text.toStdString());
        qsizetype expected = 0;
        for (const AddressCityModel &row : cities->items()) {
            if (row.postcode.startsWith(text) || row.title.toUpper().startsWith(text.toUpper()))
                ++expected;
        }
        EXPECT_GT(expected, 0);
        EXPECT_EQ(cities->find(text).size(), expected);
    }
}

} // namespace
