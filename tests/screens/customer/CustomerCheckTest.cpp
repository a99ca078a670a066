// The check of the customer dialog in registration mode, and the error texts the form shows
// for the flagged fields.

#include "app/screens/customer/edit/CustomerEdit.h"
#include "tests/screens/customer/CustomerScreenTest.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A fixed day handed to the check, so that the limits on the birth date do not move with the real
// clock.
const QDateTime today(QDate(2026, 6, 15), QTime(10, 0));

// One opening in each mode, loaded once for the whole file.
CustomerEdit &loaded(bool registration)
{
    // Index 1 is the registration and index 0 the edit mode. The objects are never deleted: they
    // serve the tests until the process ends, so whatever one call leaves in them is there for the
    // next.
    static CustomerEdit *edits[2] = {nullptr, nullptr};
    // A reference to the array's slot, so that the assignment below stores the new object for the
    // following calls.
    CustomerEdit *&edit = edits[registration ? 1 : 0];
    if (!edit) {
        edit = new CustomerEdit(registration, std::nullopt);
        edit->load(-1, std::nullopt);
    }
    return *edit;
}

// The names of the flags the check sets for `customer`, in the form's order.
QStringList flagsOf(const CustomerModel &customer, bool registration = true)
{
    // The same object is reused from call to call: setCustomer replaces the data, and the check
    // has to reset the flags by itself.
    CustomerEdit &edit = loaded(registration);
    edit.setCustomer(customer);
    const bool passed = edit.check(today);
    QStringList flags;
    for (const BoolStruc &flag : edit.errorFlags.items()) {
        if (flag.value)
            flags.append(flag.name);
    }
    // Ties the two outputs of the check together: it returns true exactly when no flag is set.
    // This holds for each customer that the tests pass through here.
    EXPECT_EQ(passed, flags.isEmpty());
    return flags;
}

// One alteration of a valid customer and the flags it must raise.
struct Change
{
    QString why;
    std::function<void(CustomerModel &)> change;
    // The flags set, in the form's order; empty: the customer passes.
    QStringList flags;
};

// Each case alters a fresh valid customer and compares the whole list of flags, so a change that
// also flagged a neighbouring field would fail.
TEST(CustomerCheckTest, aCompleteCustomerPassesAndEachRuleFlagsItsField)
{
    const QString eighty(80, u'a');
    // The length limits come in pairs, the last value accepted and the first refused: 80 and 81,
    // 28 and 29, 38 and 39, 100 and 101. The birth date is judged by calendar year: with today in
    // 2026, 1926 (2026 - 100) and 2010 (2026 - 16) pass, so 31 December 2010 is accepted although
    // the sixteenth birthday is still to come in June.
    const Change cases[] = {
        {"complete", [](CustomerModel &) {}, {}},
        {"birth name of 80", [&](CustomerModel &c) { c.LastName = eighty; }, {}},
        {"birth name of 81", [&](CustomerModel &c) { c.LastName = eighty + u'a'; }, {"lastname"}},
        {"accented name", [](CustomerModel &c) { c.LastName = "Lefèvre"; }, {"lastname"}},
        {"name with a digit", [](CustomerModel &c) { c.UseName = "Durand2"; }, {"usename"}},
        {"apostrophe and hyphen", [](CustomerModel &c) { c.FirstName = "Jean-Luc d'Arc"; }, {}},
        {"empty first names", [](CustomerModel &c) { c.FirstName.clear(); }, {"firstname"}},
        {"landline", [](CustomerModel &c) { c.Phone = "0145678910"; }, {"phone"}},
        {"phone with blanks", [](CustomerModel &c) { c.Phone = "06 12 34 56 78"; }, {"phone"}},
        {"e-mail", [](CustomerModel &c) { c.Email = "marie@"; }, {"email"}},
        {"number 0", [](CustomerModel &c) { c.AddressNo = "0"; }, {"addressno"}},
        {"number 3-5", [](CustomerModel &c) { c.AddressNo = "3-5"; }, {"addressno"}},
        {"number of 5 digits", [](CustomerModel &c) { c.AddressNo = "12345"; }, {"addressno"}},
        {"no street type", [](CustomerModel &c) { c.AddressTypeCode.clear(); }, {"addresstype"}},
        {"street of 28", [](CustomerModel &c) { c.Address = QString(28, u'x'); }, {}},
        {"street of 29", [](CustomerModel &c) { c.Address = QString(29, u'x'); }, {"address"}},
        {"empty complement and lieu-dit",
         [](CustomerModel &c) {
             // These two parts of the address may be empty, unlike the street type or the first
             // names.
             c.AddressComplement.clear();
             c.AddressName.clear();
         },
         {}},
        {"complement of 38", [](CustomerModel &c) { c.AddressComplement = QString(38, u'x'); }, {}},
        {"complement of 39",
         [](CustomerModel &c) { c.AddressComplement = QString(39, u'x'); },
         {"addresscomplement"}},
        {"lieu-dit of 39",
         [](CustomerModel &c) { c.AddressName = QString(39, u'x'); },
         {"addressname"}},
        {"commune of another postal code",
         [](CustomerModel &c) { c.PostCode = "75012"; },
         {"addresscity"}},
        {"commune without code", [](CustomerModel &c) { c.CityCode.clear(); }, {"addresscity"}},
        {"country code not of its label",
         [](CustomerModel &c) { c.CountryCode = "99131"; },
         {"addresscountry"}},
        {"holder of 100", [](CustomerModel &c) { c.BankHolder = QString(100, u'x'); }, {}},
        {"holder of 101",
         [](CustomerModel &c) { c.BankHolder = QString(101, u'x'); },
         {"bankholder"}},
        {"IBAN", [](CustomerModel &c) { c.BankIBAN = "FR76 3000"; }, {"bankiban"}},
        {"BIC", [](CustomerModel &c) { c.BankBIC = "BNPA"; }, {"bankbic"}},
        {"born 1926",
         [](CustomerModel &c) { c.DateOfBirth = QDateTime(QDate(1926, 1, 1), {}); },
         {}},
        {"born 1925",
         [](CustomerModel &c) { c.DateOfBirth = QDateTime(QDate(1925, 12, 31), {}); },
         {"dateofbirth"}},
        {"born 2010",
         [](CustomerModel &c) { c.DateOfBirth = QDateTime(QDate(2010, 12, 31), {}); },
         {}},
        {"born 2011",
         [](CustomerModel &c) { c.DateOfBirth = QDateTime(QDate(2011, 1, 1), {}); },
         {"dateofbirth"}},
        {"born today (prefill)", [](CustomerModel &c) { c.DateOfBirth = today; }, {"dateofbirth"}},
        {"birth commune not of its postal code",
         [](CustomerModel &c) { c.CityPostCodeOfBirth = "69002"; },
         {"cityofbirth"}},
        {"born abroad: no commune needed",
         [](CustomerModel &c) {
             // The code and the label must name the same country: 99131 goes with BELGIQUE.
             // Outside France the three commune fields may then be empty.
             c.CountryCodeOfBirth = "99131";
             c.CountryOfBirth = "BELGIQUE";
             c.CityPostCodeOfBirth.clear();
             c.CityOfBirth.clear();
             c.CityCodeOfBirth.clear();
         },
         {}},
        {"born abroad with a code not of its label",
         [](CustomerModel &c) {
             // The same code with another country's label. Only the country is flagged, even
             // though the commune's code is cleared as well.
             c.CountryCodeOfBirth = "99131";
             c.CountryOfBirth = "ALLEMAGNE";
             c.CityCodeOfBirth.clear();
         },
         {"countryofbirth"}},
    };
    for (const Change &c : cases) {
        // A new copy for each case, so that the changes do not add up.
        CustomerModel customer = validCustomer();
        c.change(customer);
        EXPECT_EQ(flagsOf(customer), c.flags) << c.why.toStdString();
    }
}

TEST(CustomerCheckTest, editModeHandsAnythingBackAndEveryCheckClearsTheFlagsFirst)
{
    // The order of the calls matters: the first and the third share the registration object, so
    // the flags raised by the empty customer would still show on the valid one if the check did
    // not clear them. The second call uses the other object.
    EXPECT_FALSE(flagsOf(CustomerModel()).isEmpty());
    EXPECT_TRUE(flagsOf(CustomerModel(), false).isEmpty()) << "edit mode checks nothing";
    EXPECT_TRUE(flagsOf(validCustomer()).isEmpty());
}

// A character that is no text, or a birth date typed that is no date, is refused in either
// mode; blanks or line ends around a value only by the registration (URSSAF's rules). The
// field's text says what of its value is refused.
TEST(CustomerCheckTest, whatIsNoTextIsRefusedInEitherModeAndBlanksAroundAValueForUrssaf)
{
    // The placeholder takes the character's code as four hexadecimal digits, for example 0009 for
    // a tab.
    const QString refused = QStringLiteral("Caractère interdit (U+%1)");
    const QString blanks = QStringLiteral("Espace en début ou en fin");
    struct Case
    {
        const char *why;
        QString field;
        std::function<void(CustomerModel &)> change;
        bool inEditMode;
        QString text;
    };
    // Position makes the difference: a tab inside the holder's name is a forbidden character,
    // while a line end after the IBAN or the phone number counts as a blank around the value. A
    // zero-width space is a forbidden character even at the end. The NUL is inserted at index 2,
    // between "Le" and the blank that follows it.
    const Case cases[] = {
        {"a right-to-left override", "lastname",
         [](CustomerModel &c) { c.LastName = "Durand\u202E"; }, true, refused.arg("202E")},
        {"NUL in the lieu-dit", "addressname",
         [](CustomerModel &c) { c.AddressName = QStringLiteral("Le Clos").insert(2, QChar(0)); },
         true, refused.arg("0000")},
        {"a tab in the holder", "bankholder",
         [](CustomerModel &c) { c.BankHolder = "Madame\tMarie Durand"; }, true,
         refused.arg("0009")},
        {"a zero-width space after the e-mail", "email",
         [](CustomerModel &c) { c.Email = "marie.durand@example.fr\u200B"; }, true,
         refused.arg("200B")},
        {"an escape in the complement", "addresscomplement",
         [](CustomerModel &c) { c.AddressComplement = "B\u001B[0m"; }, true, refused.arg("001B")},
        {"blanks around the birth name", "lastname",
         [](CustomerModel &c) { c.LastName = "  Durand  "; }, false, blanks},
        {"a line end after the IBAN", "bankiban",
         [](CustomerModel &c) { c.BankIBAN = "FR7630006000011234567890189\n"; }, false, blanks},
        {"a line end after the mobile number", "phone",
         [](CustomerModel &c) { c.Phone = "0612345678\r\n"; }, false, blanks},
        {"a blank alone as lieu-dit", "addressname", [](CustomerModel &c) { c.AddressName = " "; },
         false, blanks},
        {"a birth date typed that is no date", "dateofbirth",
         [](CustomerModel &c) { c.DateOfBirth = QDateTime(); }, true, "Date incorrecte"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        CustomerModel customer = validCustomer();
        c.change(customer);
        // One flag and no other: the refused text must not make a second field fail.
        EXPECT_EQ(flagsOf(customer), QStringList{c.field});
        // The same customer in edit mode: flagged for a forbidden character or an invalid date,
        // accepted when only blanks surround the value.
        EXPECT_EQ(flagsOf(customer, false), c.inEditMode ? QStringList{c.field} : QStringList());
        // Static and given only the field's name and the customer: the text is worked out from the
        // value, without the flags of the check that ran before.
        EXPECT_EQ(CustomerEdit::errorText(c.field, customer), c.text);
    }
}

TEST(CustomerCheckTest, theErrorTextFollowsTheFieldsCurrentValue)
{
    CustomerModel empty;
    // Both country codes are cleared by hand so that the country fields really count as empty,
    // whatever a new model holds.
    empty.CountryCode.clear();
    empty.CountryCodeOfBirth.clear();
    const CustomerModel valid = validCustomer();
    CustomerModel longName = valid;
    longName.LastName = QString(81, u'a');
    // The last column is what a valid customer gets. The function does not check the value again:
    // it gives a text even for a correct one, so the caller must ask only for flagged fields.
    // Names without a text of their own, such as "civility", give an empty string.
    const struct
    {
        QString field;
        QString whenEmpty;
        QString otherwise;
    } cases[] = {
        {"lastname", "Donnée obligatoire", "Saisie incorrecte"},
        {"usename", "Donnée obligatoire", "Saisie incorrecte"},
        {"firstname", "Donnée obligatoire", "Saisie incorrecte"},
        {"dateofbirth", "Date incorrecte", "Date incorrecte"},
        {"cityofbirth", "Donnée obligatoire", "Code postal et/ou commune non valide"},
        {"countryofbirth", "Donnée obligatoire", "Donnée incorrecte"},
        {"phone", "Donnée obligatoire", "Saisie incorrecte"},
        {"email", "Donnée obligatoire", "Saisie incorrecte"},
        {"addressno", "> 1", "> 1"},
        {"addresstype", "Donnée obligatoire", "Donnée obligatoire"},
        {"address", "Donnée obligatoire", "Doit contenir 28 caractères maximum"},
        {"addresscity", "Donnée obligatoire", "Code postal et/ou commune non valide"},
        {"addresscountry", "Donnée obligatoire", "Donnée incorrecte"},
        {"bankholder", "Donnée obligatoire", "Doit contenir 100 caractères maximum"},
        {"bankiban", "Donnée obligatoire", "Saisie incorrecte"},
        {"bankbic", "Donnée obligatoire", "Saisie incorrecte"},
        {"civility", "", ""},
        {"addressrepeatindex", "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CustomerEdit::errorText(c.field, empty), c.whenEmpty) << c.field.toStdString();
        EXPECT_EQ(CustomerEdit::errorText(c.field, valid), c.otherwise) << c.field.toStdString();
    }
    // Past 80 characters the name's text gives the limit instead of the general "Saisie
    // incorrecte".
    EXPECT_EQ(CustomerEdit::errorText("lastname", longName), "Doit contenir 80 caractères maximum");
    // These two fields are optional and so have no line in the table above; one character over the
    // limit of 38 brings out their text.
    CustomerModel filled = valid;
    filled.AddressComplement = QString(39, u'x');
    filled.AddressName = QString(39, u'x');
    EXPECT_EQ(CustomerEdit::errorText("addresscomplement", filled),
              "Doit contenir 38 caractères maximum");
    EXPECT_EQ(CustomerEdit::errorText("addressname", filled),
              "Doit contenir 38 caractères maximum");
}

} // namespace
