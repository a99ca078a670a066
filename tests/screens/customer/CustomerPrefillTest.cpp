// The registration dialog's prefill of a new customer from an accounting customer, over the
// shipped reference lists.

#include "app/screens/customer/edit/CustomerPrefill.h"
#include "app/screens/customer/edit/CustomerEdit.h"
#include "common/core/validators/CellPhoneValidator.h"
#include "tests/screens/customer/CustomerScreenTest.h"

#include <gtest/gtest.h>

namespace {

// The reference lists of one opening, loaded once for the whole file.
const CustomerEdit &lists()
{
    // The lambda runs on the first call only, and the loaded object is never deleted, so
    // references into its lists stay valid until the process ends. The load must come before the
    // pointer is handed out, because the street type codes the tests look up come from the loaded
    // lists.
    static const CustomerEdit *edit = [] {
        auto *loaded = new CustomerEdit(true, std::nullopt);
        loaded->load(-1, std::nullopt);
        return loaded;
    }();
    return *edit;
}

// The base record whose values the expectations below are derived from: the phone holds blanks to
// be removed, the first address line has a number, a street type and a label, and the city is in
// capitals. Changing a field here means changing the matching expectations.
QuarvoComptaCustomerModel accountingCustomer()
{
    QuarvoComptaCustomerModel c;
    c.Id = 42;
    c.Civility = QStringLiteral("Madame");
    c.Name = QStringLiteral("Durand");
    c.ForeName = QStringLiteral("Marie");
    c.Address1 = QStringLiteral("12 rue de la Paix");
    c.Address2 = QStringLiteral("Bâtiment B");
    c.PostCode = QStringLiteral("69001");
    c.City = QStringLiteral("LYON");
    c.Country = QStringLiteral("FRANCE");
    c.Phone1 = QStringLiteral("06 12 34 56 78");
    c.Email1 = QStringLiteral("marie@example.fr");
    return c;
}

// Takes the full path of a new registration: the accounting customer goes in through the
// constructor, and load gets no local customer, so the prefill is what customer() holds. The
// result is returned by value because the edit object dies with this call.
CustomerModel prefilled(const QuarvoComptaCustomerModel &accounting)
{
    CustomerEdit edit(true, accounting);
    edit.load(-1, std::nullopt);
    return edit.customer();
}

// Case is ignored and the word need not be the whole text: "Mme." and "madame et monsieur" both
// give 2. "Mademoiselle" holds none of the words and gets 1, the same fallback as an empty
// civility.
TEST(CustomerPrefillTest, civilityCodeIsMadamOnlyForTheThreeWords)
{
    const struct
    {
        QString civility;
        qint64 code;
    } cases[] = {{"MME", 2},
                 {"Mme.", 2},
                 {"Madame", 2},
                 {"MLLE", 2},
                 {"Mademoiselle", 1},
                 {"Monsieur", 1},
                 {"M.", 1},
                 {"", 1},
                 {"madame et monsieur", 2}};
    for (const auto &c : cases)
        EXPECT_EQ(CustomerPrefill::civilityCode(c.civility), c.code) << c.civility.toStdString();
}

// The first number is tried before the second, and the blanks are gone from the one returned. With
// "01 45 67 89 10" and "06 11 22 33 44" the landline fails the validator, so the second comes back
// as "0611223344". If neither passes the result is empty, and an international prefix is kept as
// typed.
TEST(CustomerPrefillTest, aPhoneIsTheFirstMobileNumberWithoutBlanks)
{
    const auto mobile = [](const QString &first, const QString &second) {
        return CustomerPrefill::firstValid(first, second, &CellPhoneValidator::validate);
    };
    EXPECT_EQ(mobile("06 12 34 56 78", ""), "0612345678");
    EXPECT_EQ(mobile(" 07 12 34 56 78 ", "0612345678"), "0712345678");
    EXPECT_EQ(mobile("01 45 67 89 10", "06 11 22 33 44"), "0611223344") << "landline then mobile";
    EXPECT_EQ(mobile("01 45 67 89 10", "04 78 00 00 00"), "") << "two landlines";
    EXPECT_EQ(mobile("+33 6 12 34 56 78", ""), "+33612345678");
}

// A street type counts only as a whole word with a label after it: "Rue" alone stays the label,
// and "chemin-creux" is not taken for a type. The number may be a range such as "3-5", while
// "12bis" gives just "12". A missing part is an empty string.
TEST(CustomerPrefillTest, theStreetLineIsSplitIntoNumberTypeAndLabel)
{
    // The codes are looked up by label instead of written out, so the expectations follow the
    // reference list.
    const QString street = lists().addressTypeList.key(QStringLiteral("Rue"));
    const QString avenue = lists().addressTypeList.key(QStringLiteral("Avenue"));
    // An empty code is also what the cases expect when no type is found, so without this stop a
    // missing "Rue" would make the two outcomes look the same.
    ASSERT_FALSE(street.isEmpty());
    const struct
    {
        QString address1;
        AddressSplit split;
    } cases[] = {
        {"12 rue de la Paix", {"12", street, "de la Paix"}},
        {"rue de la Paix", {"", street, "de la Paix"}},
        {"3-5 rue X", {"3-5", street, "X"}},
        {"12bis rue X", {"12", street, "X"}},
        {"8 AVENUE Foch", {"8", avenue, "Foch"}},
        {"Bellevue", {"", "", "Bellevue"}},
        {"Rue", {"", "", "Rue"}},
        {"12", {"12", "", ""}},
        {"12 chemin-creux des Prés", {"12", "", "chemin-creux des Prés"}},
        {"", {"", "", ""}},
    };
    for (const auto &c : cases) {
        const AddressSplit split =
            CustomerPrefill::splitAddress(c.address1, lists().addressTypeList);
        EXPECT_EQ(split.number, c.split.number) << c.address1.toStdString();
        EXPECT_EQ(split.typeCode, c.split.typeCode) << c.address1.toStdString();
        EXPECT_EQ(split.label, c.split.label) << c.address1.toStdString();
    }
}

// The accounting id goes to IdCustomerQVO while Id stays -1, which marks a customer not yet stored
// locally.
TEST(CustomerPrefillTest, aNewCustomerIsFilledFromTheAccountingCustomer)
{
    const CustomerModel c = prefilled(accountingCustomer());
    EXPECT_EQ(c.Id, -1);
    EXPECT_EQ(c.IdCustomerQVO, 42);
    EXPECT_EQ(c.CivilityCode, 2);
    EXPECT_EQ(c.Civility, "") << "the civility text stays empty";
    EXPECT_EQ(c.LastName, "Durand");
    EXPECT_EQ(c.UseName, "Durand");
    EXPECT_EQ(c.FirstName, "Marie");
    // The next line dereferences the optional, so the test has to stop here when it is empty.
    ASSERT_TRUE(c.DateOfBirth);
    EXPECT_EQ(c.DateOfBirth->date(), QDate::currentDate()) << "no birth date is known";
    EXPECT_EQ(c.CountryCodeOfBirth, "99100");
    EXPECT_EQ(c.CountryOfBirth, "FRANCE");
    EXPECT_EQ(c.CityOfBirth, "");
    EXPECT_EQ(c.Phone, "0612345678");
    EXPECT_EQ(c.Email, "marie@example.fr");
    EXPECT_EQ(c.AddressNo, "12");
    EXPECT_EQ(c.AddressTypeCode, lists().addressTypeList.key(QStringLiteral("Rue")));
    EXPECT_EQ(c.AddressType, "") << "the street type's label stays empty";
    EXPECT_EQ(c.Address, "de la Paix");
    EXPECT_EQ(c.AddressComplement, "Bâtiment B");
    EXPECT_EQ(c.PostCode, "69001");
    EXPECT_EQ(c.CityCode, "69123") << "the first commune of that postal code";
    // The name comes from the commune found by postal code, which is why the accounting customer's
    // "LYON" turns into "Lyon".
    EXPECT_EQ(c.City, "Lyon");
    EXPECT_EQ(c.CountryCode, "99100");
    EXPECT_EQ(c.Country, "FRANCE");
    EXPECT_EQ(c.BankIBAN, "");
    EXPECT_EQ(c.AtpIdClient, "");
}

// An unknown postal code is dropped together with its city, while an unknown or empty country
// becomes FRANCE with code 99100. The accounting city is "LYON" in each case, yet 75011 gives
// "Paris": the postal code alone decides the city.
TEST(CustomerPrefillTest, postalCodeAndCountryFallBackWhenNotInTheLists)
{
    const struct
    {
        QString postCode;
        QString country;
        QString expectedPostCode;
        QString expectedCity;
        QString expectedCountryCode;
        QString expectedCountry;
    } cases[] = {
        {"99999", "FRANCE", "", "", "99100", "FRANCE"},
        {"", "BELGIQUE", "", "", "99131", "BELGIQUE"},
        {"01400", "France", "01400", "L'Abergement-Clémenciat", "99100", "FRANCE"},
        {"75011", "", "75011", "Paris", "99100", "FRANCE"},
        {"75011", "Pays imaginaire", "75011", "Paris", "99100", "FRANCE"},
    };
    for (const auto &c : cases) {
        // A fresh record for each case, so only the postal code and country differ from the base
        // one.
        QuarvoComptaCustomerModel accounting = accountingCustomer();
        accounting.PostCode = c.postCode;
        accounting.Country = c.country;
        const CustomerModel customer = prefilled(accounting);
        const std::string why = (c.postCode + " / " + c.country).toStdString();
        EXPECT_EQ(customer.PostCode, c.expectedPostCode) << why;
        EXPECT_EQ(customer.City, c.expectedCity) << why;
        // Checks that the commune code is filled exactly when the postal code is kept, not which
        // code it is.
        EXPECT_EQ(customer.CityCode.isEmpty(), c.expectedPostCode.isEmpty()) << why;
        EXPECT_EQ(customer.CountryCode, c.expectedCountryCode) << why;
        EXPECT_EQ(customer.Country, c.expectedCountry) << why;
    }
}

TEST(CustomerPrefillTest, aLocalCustomerIsEditedAsACopyAndABlankOneWithoutAccountingCustomer)
{
    CustomerModel local = validCustomer();
    // validCustomer() comes with Id -1, which a prefilled customer has too. Id 9 and the
    // identifier below tell the local record from the prefill, as both are named Durand.
    local.Id = 9;
    local.AtpIdClient = QStringLiteral("urssaf-9");
    CustomerEdit fromLocal(true, accountingCustomer());
    fromLocal.load(-1, local);
    EXPECT_EQ(fromLocal.dataSet.length(), 1);
    EXPECT_EQ(fromLocal.customer().Id, 9);
    EXPECT_EQ(fromLocal.customer().LastName, "Durand") << "the local customer, not the prefill";
    EXPECT_EQ(fromLocal.customer().AtpIdClient, "urssaf-9");

    // With neither an accounting nor a local customer, the defaults remain: civility 1, country
    // 99100 and no accounting link (-1). The key is already set after load, before anything is
    // saved.
    CustomerEdit blank(false, std::nullopt);
    blank.load(-1, CustomerModel()); // an empty customer counts as none
    EXPECT_EQ(blank.customer().Id, -1);
    EXPECT_FALSE(blank.customer().IdKey.isEmpty());
    EXPECT_EQ(blank.customer().CivilityCode, 1);
    EXPECT_EQ(blank.customer().CountryCode, "99100");
    EXPECT_EQ(blank.customer().IdCustomerQVO, -1);
}

} // namespace
