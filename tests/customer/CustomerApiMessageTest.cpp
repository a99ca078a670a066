// The URSSAF customer registration body, compared byte for byte.

#include "app/data/customer/CustomerHelper.h"
#include "tests/customer/CustomerFixture.h"

#include <nlohmann/json.hpp>

namespace {

class CustomerApiMessageTest : public CustomerFixture
{
};

// The address object is shared by the three expected bodies, as none of the cases changes an
// address field of sample(). It has no comma at either end, so each case writes the comma before
// and after it. The member order matters, because the bodies are compared as text: libelleCommune
// comes last, after numeroVoie.
const char *addressOfSample = R"("adressePostale":{"codeCommune":"75111","codePays":"99100",)"
                              R"("codePostal":"75011","codeTypeVoie":"R",)"
                              R"("complement":"Bât. \"C\"","lettreVoie":"B",)"
                              R"("libelleVoie":"des Lilas","lieuDit":"","numeroVoie":"12",)"
                              R"("libelleCommune":"Paris 11e"})";

} // namespace

TEST_F(CustomerApiMessageTest, goldenBodies)
{
    struct Case
    {
        const char *what;
        CustomerModel model;
        QString expected;
    };

    // The hours, minutes, seconds and milliseconds of this birth date are small on purpose:
    // 14:05:09 and 7 ms must come out as T14:05:09.007, with each part padded with zeros.
    CustomerModel abroad = sample();
    abroad.CivilityCode = 1;
    abroad.CountryCodeOfBirth = QStringLiteral("99109");
    abroad.DateOfBirth = at(1979, 11, 30, 14, 5, 9, 7);
    // Cleared texts must stay in the body as "". The expected text has "nomUsage":"" and a
    // coordonneeBancaire with three empty members, not an object with members missing.
    abroad.UseName.clear();
    abroad.BankBIC.clear();
    abroad.BankIBAN.clear();
    abroad.BankHolder.clear();

    // Copied from abroad after its changes, so the two cases differ in the birth country alone. An
    // empty code gives the same short lieuNaissance as a foreign one, without communeNaissance and
    // departementNaissance.
    CustomerModel noCountry = abroad;
    noCountry.CountryCodeOfBirth.clear();

    // Each body starts from a QByteArray because addressOfSample is a plain pointer, and two char
    // pointers cannot be added. The bytes are decoded as UTF-8 once, after joining.
    const Case cases[] = {
        {"born in France", sample(),
         QString::fromUtf8(
             QByteArray(R"({"adresseMail":"zoe@example.fr",)") + addressOfSample +
             R"(,"civilite":"2","coordonneeBancaire":{"bic":"BNPAFRPPXXX",)"
             R"("iban":"FR7630006000011234567890189","titulaire":"Zoé Lefèvre"},)"
             R"("dateNaissance":"1985-03-02T00:00:00.000","lieuNaissance":)"
             R"({"codePaysNaissance":"99100","communeNaissance":{"codeCommune":"69381",)"
             R"("libelleCommune":"Lyon 1er Arrondissement"},"departementNaissance":"69"},)"
             R"("nomNaissance":"Lefèvre","nomUsage":"L'Hôte",)"
             R"("numeroTelephonePortable":"0612345678","prenoms":"Zoé \"Zaza\""})")},
        {"born abroad, empty fields present", abroad,
         QString::fromUtf8(
             QByteArray(R"({"adresseMail":"zoe@example.fr",)") + addressOfSample +
             R"(,"civilite":"1","coordonneeBancaire":{"bic":"","iban":"","titulaire":""},)"
             R"("dateNaissance":"1979-11-30T14:05:09.007",)"
             R"("lieuNaissance":{"codePaysNaissance":"99109"},)"
             R"("nomNaissance":"Lefèvre","nomUsage":"",)"
             R"("numeroTelephonePortable":"0612345678","prenoms":"Zoé \"Zaza\""})")},
        {"no birth country", noCountry,
         QString::fromUtf8(
             QByteArray(R"({"adresseMail":"zoe@example.fr",)") + addressOfSample +
             R"(,"civilite":"1","coordonneeBancaire":{"bic":"","iban":"","titulaire":""},)"
             R"("dateNaissance":"1979-11-30T14:05:09.007",)"
             R"("lieuNaissance":{"codePaysNaissance":""},)"
             R"("nomNaissance":"Lefèvre","nomUsage":"",)"
             R"("numeroTelephonePortable":"0612345678","prenoms":"Zoé \"Zaza\""})")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CustomerHelper::toAPIJsonString(c.model), c.expected) << c.what;
}

TEST_F(CustomerApiMessageTest, theCivilityIsTheDecimalTextOfTheCode)
{
    struct Case
    {
        qint64 code;
        std::string text;
    };
    // The codes -1 and 12 show that the number is written as it is, without a lookup or a range
    // check.
    for (const Case &c : {Case{1, "1"}, Case{2, "2"}, Case{-1, "-1"}, Case{12, "12"}}) {
        CustomerModel model = sample();
        model.CivilityCode = c.code;
        const auto body =
            nlohmann::ordered_json::parse(CustomerHelper::toAPIJsonString(model).toStdString());
        // Stops the test when the member is a number, since get<std::string>() would then throw
        // instead of reporting a failure.
        ASSERT_TRUE(body.at("civilite").is_string());
        EXPECT_EQ(body.at("civilite").get<std::string>(), c.text);
    }
}

TEST_F(CustomerApiMessageTest, withoutBirthDateThereIsNoMessage)
{
    // Two kinds of missing date are tried: an optional without a value, then an optional that
    // holds an invalid QDateTime. A null QString equals an empty one, so the comparison asks for
    // an empty text of either kind.
    CustomerModel model = sample();
    model.DateOfBirth.reset();
    EXPECT_EQ(CustomerHelper::toAPIJsonString(model), QString());
    model.DateOfBirth = QDateTime();
    EXPECT_EQ(CustomerHelper::toAPIJsonString(model), QString());
}

TEST_F(CustomerApiMessageTest, controlCharactersAreEscapedAndAccentsKeptAsUtf8)
{
    CustomerModel model = sample();
    model.AddressComplement = QStringLiteral("ligne 1\nligne 2\t\\");
    model.LastName = QStringLiteral("Œuvré");
    const QByteArray body = CustomerHelper::toAPIJsonString(model).toUtf8();
    EXPECT_TRUE(body.contains(R"("complement":"ligne 1\nligne 2\t\\")"));
    EXPECT_TRUE(body.contains(QStringLiteral("\"nomNaissance\":\"Œuvré\"").toUtf8()));
    EXPECT_FALSE(body.contains("\\u")) << "nothing beyond ASCII is escaped";
}
