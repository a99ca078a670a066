// Checks the reference data files shipped with the application, as kept in the source tree:
// their shape (the keys the loaders read) and the rows that the application relies on.

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

Json readDataFile(const std::string &relativePath)
{
    std::ifstream in(std::string(QUARVO_SOURCE_DIR) + "/" + relativePath, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << relativePath << " cannot be opened";
        return Json::array();
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (text.empty() || text.front() != '[') {
        ADD_FAILURE() << relativePath << " does not start with '[' (empty file or byte order mark)";
        return Json::array();
    }
    Json data = Json::parse(text, nullptr, false);
    if (data.is_discarded() || !data.is_array()) {
        ADD_FAILURE() << relativePath << " is not a JSON array";
        return Json::array();
    }
    return data;
}

std::vector<std::string> keysOf(const Json &object)
{
    std::vector<std::string> keys;
    for (const auto &item : object.items())
        keys.push_back(item.key());
    return keys;
}

// One row per (value1, value2) couple of a key/value file.
std::vector<std::pair<std::string, std::string>> couplesOf(const std::string &relativePath)
{
    std::vector<std::pair<std::string, std::string>> couples;
    for (const auto &row : readDataFile(relativePath))
        couples.emplace_back(row.value("value1", ""), row.value("value2", ""));
    return couples;
}

std::vector<std::string> valuesOf(const Json &rows, const char *key)
{
    std::vector<std::string> values;
    for (const auto &row : rows)
        values.push_back(row.value(key, ""));
    return values;
}

// The first row whose "code" is `code`; an empty object when there is none.
Json firstRowWithCode(const Json &rows, const std::string &code)
{
    const auto found = std::find_if(rows.begin(), rows.end(), [&code](const Json &row) {
        return row.value("code", "") == code;
    });
    return found == rows.end() ? Json::object() : *found;
}

// The postcodes of the rows of one commune code, in file order.
std::vector<std::string> postcodesOfCode(const Json &cities, const std::string &code)
{
    std::vector<std::string> postcodes;
    for (const auto &row : cities) {
        if (row.value("code", "") == code)
            postcodes.push_back(row.value("postcode", ""));
    }
    return postcodes;
}

std::vector<std::string> numberedCodes(int first, int last, int width = 5)
{
    std::vector<std::string> codes;
    for (int n = first; n <= last; ++n) {
        std::string code = std::to_string(n);
        codes.push_back(std::string(width - std::min<int>(width, int(code.size())), '0') + code);
    }
    return codes;
}

struct DataFileCase
{
    const char *path;
    std::vector<std::string> keys;
    size_t minimumRows;
};

const DataFileCase kDataFiles[] = {
    {"assets/json/address_city.json",
     {"title", "code", "shortcode", "postcode", "departmentcode"},
     35000},
    {"assets/json/address_country.json", {"value1", "value2"}, 200},
    {"assets/json/address_type.json", {"value1", "value2"}, 30},
    {"assets/json/address_repeat_index.json", {"value1", "value2"}, 4},
    {"assets/json/nature_emploi.json", {"category", "code", "title", "shorttitle"}, 27},
    {"ressources/json/statut_demande.json", {"code", "title", "description"}, 15},
};

TEST(ReferenceDataFiles, everyFileIsAnArrayOfObjectsWithExactlyItsKeysAllFilled)
{
    for (const auto &file : kDataFiles) {
        SCOPED_TRACE(file.path);
        const Json rows = readDataFile(file.path);
        EXPECT_GE(rows.size(), file.minimumRows);
        size_t index = 0;
        for (const auto &row : rows) {
            SCOPED_TRACE("row " + std::to_string(index++));
            ASSERT_TRUE(row.is_object());
            ASSERT_EQ(keysOf(row), file.keys);
            for (const auto &item : row.items()) {
                ASSERT_TRUE(item.value().is_string()) << item.key();
                const auto &text = item.value().get_ref<const std::string &>();
                ASSERT_FALSE(text.empty()) << item.key();
                ASSERT_EQ(text.find_first_not_of(' '), 0u) << item.key() << " starts with a blank";
                ASSERT_NE(text.back(), ' ') << item.key() << " ends with a blank";
            }
        }
    }
}

TEST(ReferenceDataFiles, keyValueFilesHoldEachKeyAndLabelAsExpected)
{
    struct Case
    {
        const char *path;
        std::vector<std::pair<std::string, std::string>> required;
        bool uniqueKeys;
    };
    const Case cases[] = {
        {"assets/json/address_country.json",
         {{"99100", "FRANCE"},
          {"99109", "ALLEMAGNE"},
          {"99350", "MAROC"},
          {"99115", "TCHECOSLOVAQUIE"},
          {"99142", "REPUBLIQUE FEDERALE D'ALLEMAGNE"},
          {"99308", "ZANZIBAR"}},
         false},
        {"assets/json/address_type.json",
         {{"R", "Rue"}, {"AV", "Avenue"}, {"BD", "Boulevard"}, {"RES", "Résidence"}},
         true},
        {"assets/json/address_repeat_index.json",
         {{"B", "Bis"}, {"T", "Ter"}, {"Q", "Quater"}, {"C", "Quinquies"}},
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const auto couples = couplesOf(c.path);
        for (const auto &couple : c.required)
            EXPECT_NE(std::find(couples.begin(), couples.end(), couple), couples.end())
                << couple.first;

        // A label picked in a combo box must lead back to one code.
        std::set<std::string> keys, labels;
        for (const auto &[key, label] : couples) {
            EXPECT_TRUE(labels.insert(label).second) << "label repeated: " << label;
            if (c.uniqueKeys) {
                EXPECT_TRUE(keys.insert(key).second) << "key repeated: " << key;
            }
        }
    }
}

TEST(ReferenceDataFiles, countriesStartWithFranceAndHoldOneUpperCaseLabelPerState)
{
    const auto countries = couplesOf("assets/json/address_country.json");
    ASSERT_FALSE(countries.empty());
    EXPECT_EQ(countries.front(), std::make_pair(std::string("99100"), std::string("FRANCE")));

    std::map<std::string, int> rowsOfCode;
    for (const auto &[code, label] : countries) {
        EXPECT_EQ(code.size(), 5u) << code;
        EXPECT_EQ(code.rfind("99", 0), 0u) << code;
        EXPECT_TRUE(std::none_of(label.begin(), label.end(), [](char ch) {
            return ch >= 'a' && ch <= 'z';
        })) << label;
        ++rowsOfCode[code];
    }
    // A state's code names only the state; territories leaning on it are not listed.
    for (const char *stateCode : {"99100", "99101", "99103", "99132", "99308", "99404", "99501"})
        EXPECT_EQ(rowsOfCode[stateCode], 1) << stateCode;
    // British Caribbean territories share one code of their own.
    EXPECT_GT(rowsOfCode["99425"], 1);
}

TEST(ReferenceDataFiles, citiesAreOrderedWithCoherentCodes)
{
    const Json cities = readDataFile("assets/json/address_city.json");
    std::pair<std::string, std::string> previous;
    for (const auto &row : cities) {
        const std::string code = row.value("code", "");
        const std::string postcode = row.value("postcode", "");
        const std::string department = row.value("departmentcode", "");
        SCOPED_TRACE(code + " " + postcode);
        ASSERT_EQ(code.size(), 5u);
        ASSERT_EQ(postcode.size(), 5u);
        ASSERT_TRUE(std::all_of(postcode.begin(), postcode.end(),
                                [](char ch) { return ch >= '0' && ch <= '9'; }));
        ASSERT_EQ(department.size(), 3u);
        ASSERT_EQ(row.value("shortcode", ""), code.substr(2));
        // "075" belongs to codes 75xxx, "02A" to 2Axxx, "971" to 971xx.
        const std::string departmentPrefix =
            department.front() == '0' ? department.substr(1) : department;
        ASSERT_EQ(code.rfind(departmentPrefix, 0), 0u) << department;
        // Sorted by code then postcode, without a repeated couple.
        const std::pair<std::string, std::string> current{code, postcode};
        ASSERT_LT(previous, current);
        previous = current;
    }
}

TEST(ReferenceDataFiles, citiesHoldTheirPostcodesAndTheArrondissementsOfTheThreeLargeCities)
{
    const Json cities = readDataFile("assets/json/address_city.json");

    std::vector<std::string> parisPostcodes = numberedCodes(75001, 75020);
    parisPostcodes.push_back("75116");
    struct Case
    {
        const char *code;
        std::vector<std::string> postcodes;
    };
    const Case communes[] = {
        {"75056", parisPostcodes},
        {"69123", numberedCodes(69001, 69009)},
        {"13055", numberedCodes(13001, 13016)},
        {"75101", {"75001"}},
        {"75116", {"75016", "75116"}},
        {"69381", {"69001"}},
        {"13216", {"13016"}},
        {"14342", {"14230", "14330"}},
        {"2A004", {"20000", "20090", "20167"}},
        {"97411", {"97400", "97417", "97490"}},
    };
    for (const auto &c : communes) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(postcodesOfCode(cities, c.code), c.postcodes);
    }

    // Every arrondissement of Paris, Lyon and Marseille has its own rows.
    std::set<std::string> codes;
    for (const auto &code : valuesOf(cities, "code"))
        codes.insert(code);
    std::vector<std::string> arrondissements = numberedCodes(75101, 75120);
    for (const auto &range : {numberedCodes(69381, 69389), numberedCodes(13201, 13216)})
        arrondissements.insert(arrondissements.end(), range.begin(), range.end());
    for (const auto &code : arrondissements)
        EXPECT_TRUE(codes.contains(code)) << code;

    // A commune with two postcodes appears twice under one title, and the department code is
    // padded to three characters.
    std::vector<Json> isigny;
    std::copy_if(cities.begin(), cities.end(), std::back_inserter(isigny),
                 [](const Json &row) { return row.value("title", "") == "Isigny-sur-Mer"; });
    ASSERT_EQ(isigny.size(), 2u);
    EXPECT_EQ(isigny[0].value("postcode", ""), "14230");
    EXPECT_EQ(isigny[1].value("postcode", ""), "14330");
    EXPECT_EQ(isigny[0].value("departmentcode", ""), "014");

    const std::map<std::string, std::string> departmentOfCode = {
        {"69123", "069"}, {"2A004", "02A"}, {"2B033", "02B"},
        {"97411", "974"}, {"97608", "976"}, {"98818", "988"}};
    for (const auto &[code, department] : departmentOfCode)
        EXPECT_EQ(firstRowWithCode(cities, code).value("departmentcode", ""), department) << code;
}

TEST(ReferenceDataFiles, jobNaturesAndRequestStatusesListEveryUrssafCode)
{
    struct Case
    {
        const char *path;
        std::vector<std::string> codes;
    };
    std::vector<std::string> natureCodes;
    for (int code = 10; code <= 270; code += 10)
        natureCodes.push_back(std::to_string(code));
    const Case cases[] = {
        {"assets/json/nature_emploi.json", natureCodes},
        {"ressources/json/statut_demande.json",
         {"10", "15", "20", "30", "40", "50", "60", "70", "80", "90", "100", "110", "111", "112",
          "120"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(valuesOf(readDataFile(c.path), "code"), c.codes);
    }

    const Json statuses = readDataFile("ressources/json/statut_demande.json");
    const std::map<std::string, std::string> titles = {{"10", "Intégrée"},
                                                       {"30", "Validée"},
                                                       {"60", "En refus de prélèvement"},
                                                       {"70", "Payée"},
                                                       {"111", "Annulée après impayé"}};
    for (const auto &[code, title] : titles)
        EXPECT_EQ(firstRowWithCode(statuses, code).value("title", ""), title) << code;

    const Json natures = readDataFile("assets/json/nature_emploi.json");
    ASSERT_FALSE(natures.empty());
    EXPECT_EQ(natures.front().value("shorttitle", ""), "Garde d'enfant handicapé");
    EXPECT_EQ(natures.front().value("category", ""), "Enfants et soutien scolaire");
}

} // namespace
