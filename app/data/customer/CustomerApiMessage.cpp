// The URSSAF customer registration body (CustomerHelper::toAPIJsonString).

#include "app/data/customer/CustomerHelper.h"

#include <nlohmann/json.hpp>

#include <exception>

namespace {

using Json = nlohmann::ordered_json;

// birthPlace compares against this code. It is also the default CountryCodeOfBirth of
// CustomerModel, so a customer whose birth country was not changed takes the French branch.
const QString franceCode = QStringLiteral("99100");

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// The local date-time without zone: yyyy-MM-ddTHH:mm:ss.zzz.
std::string isoLocal(const QDateTime &date)
{
    // The format is fixed, so the text does not follow the user's locale, and zzz pads the
    // milliseconds to three digits: midnight on 5 March 1980 gives 1980-03-05T00:00:00.000.
    return utf8(date.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
}

Json postalAddress(const CustomerModel &c)
{
    // A braced list of pairs that each start with a text becomes a JSON object, not an array. An
    // empty field is still sent, as "".
    return Json{
        {"codeCommune", utf8(c.CityCode)},         {"codePays", utf8(c.CountryCode)},
        {"codePostal", utf8(c.PostCode)},          {"codeTypeVoie", utf8(c.AddressTypeCode)},
        {"complement", utf8(c.AddressComplement)}, {"lettreVoie", utf8(c.AddressRepeatIndexCode)},
        {"libelleVoie", utf8(c.Address)},          {"lieuDit", utf8(c.AddressName)},
        {"numeroVoie", utf8(c.AddressNo)},         {"libelleCommune", utf8(c.City)}};
}

Json bankDetails(const CustomerModel &c)
{
    return Json{
        {"bic", utf8(c.BankBIC)}, {"iban", utf8(c.BankIBAN)}, {"titulaire", utf8(c.BankHolder)}};
}

// Born in France: the country, the commune and the department; elsewhere the country alone.
Json birthPlace(const CustomerModel &c)
{
    Json place = Json::object();
    place["codePaysNaissance"] = utf8(c.CountryCodeOfBirth);
    // The comparison is exact, so an empty or differently written country code leaves out the
    // commune and the department.
    if (c.CountryCodeOfBirth == franceCode) {
        place["communeNaissance"] =
            Json{{"codeCommune", utf8(c.CityCodeOfBirth)}, {"libelleCommune", utf8(c.CityOfBirth)}};
        place["departementNaissance"] = utf8(c.DepartmentCodeOfBirth);
    }
    return place;
}

} // namespace

QString CustomerHelper::toAPIJsonString(const CustomerModel &model)
{
    // isoLocal dereferences the date further down, so a missing one has to stop here. An invalid
    // one would format as an empty text.
    if (!model.DateOfBirth || !model.DateOfBirth->isValid())
        return {};
    try {
        // Json is the ordered variant, so the keys come out in the order written here; the default
        // nlohmann type would sort them. The civility number becomes a text: 1 gives "1".
        const Json message{{"adresseMail", utf8(model.Email)},
                           {"adressePostale", postalAddress(model)},
                           {"civilite", std::to_string(model.CivilityCode)},
                           {"coordonneeBancaire", bankDetails(model)},
                           {"dateNaissance", isoLocal(*model.DateOfBirth)},
                           {"lieuNaissance", birthPlace(model)},
                           {"nomNaissance", utf8(model.LastName)},
                           {"nomUsage", utf8(model.UseName)},
                           {"numeroTelephonePortable", utf8(model.Phone)},
                           {"prenoms", utf8(model.FirstName)}};
        return QString::fromStdString(message.dump());
    } catch (const std::exception &) {
        return {};
    }
}
