// Creation, derived texts, row maps and JSON text of a customer.

#include "app/data/customer/CustomerHelper.h"
#include "common/core/globals/globalVar.h"
#include "tests/customer/CustomerFixture.h"

#include <QRegularExpression>

namespace {

class CustomerHelperTest : public CustomerFixture
{
};

// A missing date is not recent. The distance is taken without its sign, so a date up to a minute
// ahead is accepted as well as one up to a minute old, which leaves room for a slow run.
bool isRecent(const std::optional<QDateTime> &date)
{
    return date && std::abs(date->secsTo(QDateTime::currentDateTime())) <= 60;
}

// The 41 keys of a backup row, in order.
const QStringList backupKeys = {"IdKey",
                                "IdCustomerQVO",
                                "IdFile",
                                "AddDate",
                                "ModDate",
                                "Deleted",
                                "DeletedDate",
                                "Civility",
                                "CivilityCode",
                                "LastName",
                                "UseName",
                                "FirstName",
                                "DateOfBirth",
                                "CountryCodeOfBirth",
                                "CountryOfBirth",
                                "DepartmentCodeOfBirth",
                                "DepartmentOfBirth",
                                "CityPostCodeOfBirth",
                                "CityCodeOfBirth",
                                "CityOfBirth",
                                "Phone",
                                "Email",
                                "AddressNo",
                                "AddressRepeatIndex",
                                "AddressRepeatIndexCode",
                                "AddressType",
                                "AddressTypeCode",
                                "Address",
                                "AddressComplement",
                                "AddressName",
                                "Country",
                                "CityCode",
                                "City",
                                "PostCode",
                                "CountryCode",
                                "BankHolder",
                                "BankBIC",
                                "BankIBAN",
                                "AtpIdClient",
                                "AtpRegistrationDate",
                                "Comment"};

} // namespace

TEST_F(CustomerHelperTest, aNewCustomerHasTheDefaultsOfAFrenchCustomerOfTheCurrentFile)
{
    // The new customer takes its IdFile from this global, hence the 4 below. The fixture puts it
    // back to -1 after the test.
    globalVar::userfileId = 4;
    const CustomerModel a = CustomerHelper::New();
    const CustomerModel b = CustomerHelper::New();

    EXPECT_EQ(a.Id, -1);
    EXPECT_EQ(a.IdCustomerQVO, -1);
    EXPECT_EQ(a.IdFile, 4);
    EXPECT_EQ(a.CivilityCode, 1);
    EXPECT_EQ(a.CountryCodeOfBirth, QStringLiteral("99100"));
    EXPECT_EQ(a.CountryCode, QStringLiteral("99100"));
    EXPECT_EQ(a.CountryOfBirth, QStringLiteral("FRANCE"));
    EXPECT_EQ(a.Country, QStringLiteral("FRANCE"));
    EXPECT_FALSE(a.Deleted);
    EXPECT_TRUE(a.LastName.isEmpty() && a.Civility.isEmpty() && a.AtpIdClient.isEmpty());
    // All four dates are filled with the present, DeletedDate included, although Deleted is false.
    // The date therefore does not tell whether a customer is deleted; the flag does.
    for (const auto &date : {a.AddDate, a.ModDate, a.DeletedDate, a.DateOfBirth})
        EXPECT_TRUE(isRecent(date));
    EXPECT_EQ(a.state, sqlDataSetStates::none);

    // The form of a version 1 UUID in lower case without braces: the third group starts with 1,
    // the fourth with 8, 9, a or b. The pattern is anchored, so extra characters around the GUID
    // fail the match.
    static const QRegularExpression version1(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-1[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    EXPECT_TRUE(version1.match(a.IdKey).hasMatch()) << a.IdKey.toStdString();
    // Two customers made right after one another must still differ, because a restore matches rows
    // by this key.
    EXPECT_NE(a.IdKey, b.IdKey);
    EXPECT_TRUE(a.isNotEmpty()) << "a new customer is never empty, even without a name";
}

TEST_F(CustomerHelperTest, aCopyKeepsItsIdentityAndDatesAndFillsOnlyMissingDates)
{
    CustomerModel source = sample();
    // One date is missing and the state is set, so the test can see the two things that the copy
    // does not take over: the empty date becomes now, and the state goes back to none.
    source.DeletedDate.reset();
    source.state = sqlDataSetStates::update;

    CustomerModel copy = CustomerHelper::New(source);
    EXPECT_EQ(copy.Id, 7);
    EXPECT_EQ(copy.IdKey, source.IdKey);
    EXPECT_EQ(copy.IdCustomerQVO, 5);
    EXPECT_EQ(copy.IdFile, 2);
    EXPECT_EQ(copy.AddDate, source.AddDate);
    EXPECT_EQ(copy.ModDate, source.ModDate);
    EXPECT_EQ(copy.DateOfBirth, source.DateOfBirth);
    EXPECT_TRUE(isRecent(copy.DeletedDate)) << "only the missing date is filled";
    EXPECT_EQ(copy.state, sqlDataSetStates::none);
    EXPECT_EQ(copy.NameDesc(), source.NameDesc());

    copy.LastName = QStringLiteral("changed");
    EXPECT_EQ(source.LastName, QStringLiteral("Lefèvre")) << "the copy is independent";
}

TEST_F(CustomerHelperTest, emptinessNeedsNoIdNoGuidNoDatesAndNoName)
{
    struct Case
    {
        const char *what;
        CustomerModel model;
        bool empty;
    };
    // The first two cases are empty, and blanks count as no name. Each of the others sets one
    // thing that is enough to make the customer not empty, except the last, a stored row that has
    // lost its name and must still not be treated as blank.
    const Case cases[] = {
        {"constructor defaults", CustomerModel{}, true},
        {"blank names", CustomerModel{.LastName = QStringLiteral("  "), .FirstName = " "}, true},
        {"a last name", CustomerModel{.LastName = QStringLiteral("Martin")}, false},
        {"a first name", CustomerModel{.FirstName = QStringLiteral("Léa")}, false},
        {"an id", CustomerModel{.Id = 3}, false},
        {"a guid", CustomerModel{.IdKey = QStringLiteral("k")}, false},
        {"an add date", CustomerModel{.AddDate = at(2024, 1, 1)}, false},
        {"a mod date", CustomerModel{.ModDate = at(2024, 1, 1)}, false},
        {"a stored row without name",
         CustomerModel{.Id = 9, .IdKey = "k", .AddDate = at(2024, 1, 1)}, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.model.isEmpty(), c.empty) << c.what;
        EXPECT_EQ(c.model.isNotEmpty(), !c.empty) << c.what;
        // An empty customer has no JSON text at all, not even {}. A customer with nothing but an
        // Id does have one.
        EXPECT_EQ(CustomerHelper::toJsonString(c.model).isEmpty(), c.empty) << c.what;
    }
}

TEST_F(CustomerHelperTest, descriptionTexts)
{
    struct Case
    {
        CustomerModel model;
        QString name;
        QString city;
        QString address;
    };
    // UseName takes the place of LastName unless it is blank: "Durand" with "Martin" gives "Madame
    // Martin Léa", while "  " falls back to "Monsieur Durand Paul". Parts that are missing leave
    // no extra space, so number 3 without a repeat index gives "3 AV Foch", and a city without a
    // post code stands alone.
    const Case cases[] = {
        {CustomerModel{.Civility = "Madame",
                       .LastName = "Durand",
                       .UseName = "Martin",
                       .FirstName = "Léa",
                       .AddressNo = "12",
                       .AddressRepeatIndex = "B",
                       .AddressType = "RUE",
                       .Address = "des Lilas",
                       .City = "Lyon",
                       .PostCode = "69003"},
         "Madame Martin Léa", "69003 Lyon", "12 B RUE des Lilas"},
        {CustomerModel{.Civility = "Monsieur",
                       .LastName = "Durand",
                       .UseName = "  ",
                       .FirstName = "Paul",
                       .Address = "des Lilas"},
         "Monsieur Durand Paul", "", "des Lilas"},
        {CustomerModel{.LastName = "Durand",
                       .AddressNo = "3",
                       .AddressType = "AV",
                       .Address = "Foch",
                       .City = "Nice"},
         "Durand", "Nice", "3 AV Foch"},
        {CustomerModel{}, "", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.model.NameDesc(), c.name);
        EXPECT_EQ(c.model.CityDesc(), c.city);
        EXPECT_EQ(c.model.AddressDesc(), c.address);
    }
}

TEST_F(CustomerHelperTest, theRowMapHasItsKeysInOrderAndTheRegistrationDateFromAddDate)
{
    const CustomerModel model = sample();
    const RowMap map = CustomerHelper::toMap(model);
    // names() is compared as a list, so the order counts as well as the keys. The JSON text is
    // compared byte for byte elsewhere and depends on this order.
    EXPECT_EQ(map.names(), backupKeys);
    EXPECT_EQ(map.size(), 41);
    // The model has no value of its own for this key in the sample: the text is its AddDate, 17
    // May 2024 at 09:30, written with milliseconds.
    EXPECT_EQ(map.value(u"AtpRegistrationDate").toString(),
              QStringLiteral("2024-05-17 09:30:00.000"));

    // The second argument puts Id in front of the 41 keys; the third, for calculated columns,
    // changes nothing for a customer.
    const RowMap withId = CustomerHelper::toMap(model, true, true);
    EXPECT_EQ(withId.names(), QStringList{"Id"} + backupKeys) << "calcColumns adds nothing";
    EXPECT_EQ(withId.value(u"Id").toLongLong(), 7);

    // The form for the database has the same names in the same order as the one for the backup.
    // The two differ in how they hold a missing date.
    EXPECT_EQ(CustomerHelper::toStoredMap(model).names(), backupKeys);
    EXPECT_EQ(CustomerHelper::toStoredMap(model, true).names(), QStringList{"Id"} + backupKeys);
}

TEST_F(CustomerHelperTest, missingDatesAreTheTextNullInJsonAndSqlNullInTheStoredForm)
{
    CustomerModel model = sample();
    // Clearing AddDate must empty AtpRegistrationDate too, as that value is derived from it.
    // DeletedDate is already missing in the sample, so four columns are checked after two resets.
    model.AddDate.reset();
    model.DateOfBirth.reset();

    const RowMap backup = CustomerHelper::toMap(model);
    const RowMap stored = CustomerHelper::toStoredMap(model);
    for (const char16_t *column :
         {u"AddDate", u"DeletedDate", u"DateOfBirth", u"AtpRegistrationDate"}) {
        SCOPED_TRACE(QString::fromUtf16(column).toStdString());
        // The backup form holds a real text of four letters, while the stored form holds a null
        // value that the database keeps as NULL. Mixing them up would put the word "null" into a
        // date column.
        EXPECT_EQ(backup.value(column), QVariant(QStringLiteral("null")));
        EXPECT_TRUE(stored.value(column).isNull());
    }
    // A date that is present is still written as text in the stored form, here with its 250 ms.
    EXPECT_EQ(stored.value(u"ModDate").toString(), QStringLiteral("2024-05-18 10:00:00.250"));
}

TEST_F(CustomerHelperTest, linkGuidsReplaceTheNumbersOnlyWhenGiven)
{
    struct Case
    {
        QString customerGuid;
        QString fileGuid;
        QVariant idKey;
        QVariant idCustomer;
        QVariant idFile;
    };
    const QString own = sample().IdKey;
    // The customer GUID replaces two values, IdKey and IdCustomerQVO, and the file GUID replaces
    // IdFile alone. An empty GUID means not given: the customer's own key and the numbers 5 and 2
    // then stay. The four rows cover each combination.
    const Case cases[] = {
        {"", "", own, qint64(5), qint64(2)},
        {"cust-guid", "", "cust-guid", "cust-guid", qint64(2)},
        {"", "file-guid", own, qint64(5), "file-guid"},
        {"cust-guid", "file-guid", "cust-guid", "cust-guid", "file-guid"},
    };
    for (const Case &c : cases) {
        const RowMap map =
            CustomerHelper::toMap(sample(), false, false, c.customerGuid, c.fileGuid);
        EXPECT_EQ(map.value(u"IdKey"), c.idKey);
        EXPECT_EQ(map.value(u"IdCustomerQVO"), c.idCustomer);
        EXPECT_EQ(map.value(u"IdFile"), c.idFile);
        // A GUID changes values, not the keys or their order.
        EXPECT_EQ(map.names(), backupKeys);
    }
}

TEST_F(CustomerHelperTest, theJsonTextOfACustomerByteForByte)
{
    CustomerModel model = sample();
    model.DeletedDate.reset();
    const QString expected = QStringLiteral(
        R"({"Id":7,"IdKey":"6f1c2a80-dac1-11ee-8000-0242ac120002","IdCustomerQVO":5,"IdFile":2,)"
        R"("AddDate":"2024-05-17 09:30:00.000","ModDate":"2024-05-18 10:00:00.250",)"
        R"("Deleted":false,"DeletedDate":"null","Civility":"Madame","CivilityCode":2,)"
        R"("LastName":"Lefèvre","UseName":"L'Hôte","FirstName":"Zoé \"Zaza\"",)"
        R"("DateOfBirth":"1985-03-02 00:00:00.000","CountryCodeOfBirth":"99100",)"
        R"("CountryOfBirth":"FRANCE","DepartmentCodeOfBirth":"69","DepartmentOfBirth":"Rhône",)"
        R"("CityPostCodeOfBirth":"69001","CityCodeOfBirth":"69381",)"
        R"("CityOfBirth":"Lyon 1er Arrondissement","Phone":"0612345678",)"
        R"("Email":"zoe@example.fr","AddressNo":"12","AddressRepeatIndex":"B",)"
        R"("AddressRepeatIndexCode":"B","AddressType":"RUE","AddressTypeCode":"R",)"
        R"("Address":"des Lilas","AddressComplement":"Bât. \"C\"","AddressName":"",)"
        R"("Country":"FRANCE","CityCode":"75111","City":"Paris 11e","PostCode":"75011",)"
        R"("CountryCode":"99100","BankHolder":"Zoé Lefèvre","BankBIC":"BNPAFRPPXXX",)"
        R"("BankIBAN":"FR7630006000011234567890189","AtpIdClient":"",)"
        R"("AtpRegistrationDate":"2024-05-17 09:30:00.000","Comment":"porte\\code 1234"})");
    EXPECT_EQ(CustomerHelper::toJsonString(model, true), expected);
    // toString() must give the same text as the helper with the Id included, so a change to one
    // shows up in the other.
    EXPECT_EQ(model.toString(), expected);
}

TEST_F(CustomerHelperTest, readingARowMapIsLenientAndTakesTheGivenLinks)
{
    // Values of unexpected types and contents, one for each rule: a number given as text is read,
    // "not a number" and "deux" become -1, 1 becomes true, and the number 42 in a text column
    // becomes an empty text. The date without milliseconds is accepted, and the unknown key does
    // no harm.
    const RowMap map{{"Id", QStringLiteral("12")},
                     {"IdKey", QStringLiteral("k")},
                     {"IdCustomerQVO", qint64(5)},
                     {"IdFile", QStringLiteral("not a number")},
                     {"AddDate", QStringLiteral("2024-05-17 09:30:00")},
                     {"ModDate", QStringLiteral("null")},
                     {"Deleted", qint64(1)},
                     {"CivilityCode", QStringLiteral("deux")},
                     {"LastName", qint64(42)},
                     {"AtpRegistrationDate", QStringLiteral("1999-01-01 00:00:00.000")},
                     {"Unknown", QStringLiteral("x")}};
    const CustomerModel read = CustomerHelper::fromMap(map);
    EXPECT_EQ(read.Id, 12);
    EXPECT_EQ(read.IdKey, QStringLiteral("k"));
    EXPECT_EQ(read.IdCustomerQVO, 5);
    EXPECT_EQ(read.IdFile, -1);
    EXPECT_EQ(read.AddDate, at(2024, 5, 17, 9, 30));
    // Because of this rule a missing date does not survive a trip through a row map: toMap()
    // writes the text "null", and fromMap() reads it as the present time.
    EXPECT_TRUE(isRecent(read.ModDate)) << "an unreadable date reads as now";
    EXPECT_TRUE(isRecent(read.DateOfBirth)) << "a missing date reads as now";
    EXPECT_TRUE(read.Deleted);
    EXPECT_EQ(read.CivilityCode, -1);
    EXPECT_EQ(read.LastName, QString()) << "a number is not a text";
    EXPECT_EQ(read.CountryCode, QString()) << "a missing text reads as empty";
    EXPECT_EQ(read.state, sqlDataSetStates::none);

    // Links given as arguments win over those in the map: 31 replaces the readable 5, and 8
    // replaces the unreadable file link that gave -1 above.
    const CustomerModel linked = CustomerHelper::fromMap(map, 31, 8);
    EXPECT_EQ(linked.IdCustomerQVO, 31);
    EXPECT_EQ(linked.IdFile, 8);
}
