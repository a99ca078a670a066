/*
 * Holds the state and the rules of the customer form. Loading fills the lists, then puts one
 * customer in the data set, from a stored row, a given model, the accounting file's data or a
 * blank model. A check copies the current customer, judges it and records one flag per field name;
 * errorText then words the fault of a field. The rules are light for a plain edit and strict for a
 * registration, and the lists must be loaded before a strict check, which looks up cities and
 * countries in them.
 */
#include "app/screens/customer/edit/CustomerEdit.h"

#include "app/data/customer/CustomerHelper.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/screens/customer/edit/CustomerPrefill.h"
#include "common/core/validators/BankValidator.h"
#include "common/core/validators/CellPhoneValidator.h"
#include "common/core/validators/TextValidator.h"
#include "common/email/EmailValidator.h"

#include <QDebug>

namespace {

const QString mandatory = QStringLiteral("Donnée obligatoire");
const QString incorrect = QStringLiteral("Saisie incorrecte");
const QString france = QStringLiteral("99100");

// The typed texts of the form, each checked for what is no text.
struct TypedText
{
    QLatin1String name;
    QString CustomerModel::*member;
};

// Binds each flag name to the model member it judges. The two text passes of check and the first
// pass of errorText walk this table, so a new free-text field needs its row here, under the same
// lower-case name as in fieldNames.
constexpr TypedText typedTexts[] = {
    {QLatin1String("lastname"), &CustomerModel::LastName},
    {QLatin1String("usename"), &CustomerModel::UseName},
    {QLatin1String("firstname"), &CustomerModel::FirstName},
    {QLatin1String("phone"), &CustomerModel::Phone},
    {QLatin1String("email"), &CustomerModel::Email},
    {QLatin1String("addressno"), &CustomerModel::AddressNo},
    {QLatin1String("address"), &CustomerModel::Address},
    {QLatin1String("addresscomplement"), &CustomerModel::AddressComplement},
    {QLatin1String("addressname"), &CustomerModel::AddressName},
    {QLatin1String("bankholder"), &CustomerModel::BankHolder},
    {QLatin1String("bankiban"), &CustomerModel::BankIBAN},
    {QLatin1String("bankbic"), &CustomerModel::BankBIC},
};

// 80 characters still pass, 81 do not. An empty name is wrong too, so this serves mandatory names
// only.
bool wrongName(const QString &name)
{
    return name.isEmpty() || name.size() > 80 || !CustomerUtils::checkName(name);
}

// Expects a name already found wrong and finds out why: empty, too long, or else refused for its
// characters. A name of 81 characters gets the length message even if it also holds a refused
// character.
QString nameError(const QString &name)
{
    if (name.isEmpty())
        return mandatory;
    return name.size() <= 80 ? incorrect : QStringLiteral("Doit contenir 80 caractères maximum");
}

QString emptyOr(const QString &value, const QString &text)
{
    return value.isEmpty() ? mandatory : text;
}

// A list that cannot be read is logged and does not stop the others from loading.
template <typename List> void loadList(List &list, const char *what)
{
    QString error;
    if (!list.load(&error))
        qWarning().noquote() << "CustomerEdit.load:" << what << "not read:" << error;
}

} // namespace

const QStringList &CustomerEdit::fieldNames()
{
    static const QStringList names{QStringLiteral("civility"),
                                   QStringLiteral("lastname"),
                                   QStringLiteral("usename"),
                                   QStringLiteral("firstname"),
                                   QStringLiteral("dateofbirth"),
                                   QStringLiteral("cityofbirth"),
                                   QStringLiteral("countryofbirth"),
                                   QStringLiteral("phone"),
                                   QStringLiteral("email"),
                                   QStringLiteral("addressno"),
                                   QStringLiteral("addressrepeatindex"),
                                   QStringLiteral("addresstype"),
                                   QStringLiteral("address"),
                                   QStringLiteral("addresscomplement"),
                                   QStringLiteral("addressname"),
                                   QStringLiteral("addresscity"),
                                   QStringLiteral("addresscountry"),
                                   QStringLiteral("bankbic"),
                                   QStringLiteral("bankiban"),
                                   QStringLiteral("bankholder")};
    return names;
}

CustomerEdit::CustomerEdit(bool isRegistration, std::optional<QuarvoComptaCustomerModel> qvoDatas)
    : qvoDatas(std::move(qvoDatas))
    , isRegistration(isRegistration)
{
    // Registers each field once, so the flags exist before the first check.
    for (const QString &name : fieldNames())
        errorFlags.add(name);
}

void CustomerEdit::loadLists()
{
    loadList(repeatIndexList, "address_repeat_index");
    loadList(addressTypeList, "address_type");
    loadList(countryList, "address_country");
    loadList(cityList, "address_city");
}

void CustomerEdit::load(qint64 id, const std::optional<CustomerModel> &customer)
{
    // The lists come first because the prefill below looks up address types, cities and countries
    // in them.
    loadLists();
    dataSet.clear();
    // An id of -1 stands for no stored row. The sources are then tried in order: a non-empty given
    // customer wins over the accounting file's data, and a blank customer is used when there is
    // neither.
    if (id != -1) {
        dataSet.fill({.id = id});
        dataSet.currentIndex = 0;
        return;
    }
    if (customer && customer->isNotEmpty())
        dataSet.addRow(CustomerHelper::New(*customer));
    else if (!qvoDatas)
        dataSet.addRow(CustomerHelper::New());
    else
        setQVODatas();
}

void CustomerEdit::setQVODatas()
{
    // Starts from a new customer, so what the prefill leaves alone keeps its initial value. The
    // data set is emptied before the row is added, so calling this again replaces the customer and
    // does not add a second one.
    CustomerModel customer = CustomerHelper::New();
    if (qvoDatas)
        CustomerPrefill::apply(customer, *qvoDatas, addressTypeList, cityList, countryList);
    dataSet.clear();
    dataSet.addRow(customer);
}

void CustomerEdit::setCustomer(const CustomerModel &customer)
{
    // Replaces the current row when there is one; adding without this test would leave two
    // customers in the data set.
    if (dataSet.datarow())
        dataSet.setDatarow(customer);
    else
        dataSet.addRow(customer);
}

bool CustomerEdit::check(const QDateTime &today)
{
    // Flags of the previous check are cleared first, or a corrected field would stay in error.
    // From here on judgeAgain is active too.
    errorFlags.allToFalse();
    _judged = true;
    const CustomerModel c = customer();
    // In either mode: a character that is no text, or a birth date typed that is no date, is
    // never handed back.
    for (const TypedText &text : typedTexts) {
        if (TextValidator::firstRefusedCharacter(c.*text.member))
            errorFlags.set(text.name, true);
    }
    // A missing birth date passes here; only a date that is present but invalid is refused in both
    // modes.
    if (c.DateOfBirth && !c.DateOfBirth->isValid())
        errorFlags.set(QStringLiteral("dateofbirth"), true);
    // A plain edit stops here, so an incomplete customer can be accepted: an empty last name or
    // IBAN is refused only for a registration.
    if (!isRegistration)
        return !errorFlags.containTrue();
    // URSSAF takes no text with blanks or line ends around it.
    for (const TypedText &text : typedTexts) {
        if (TextValidator::hasEdgeBlanks(c.*text.member))
            errorFlags.set(text.name, true);
    }
    // A field's own rule adds to what is flagged already.
    const auto flag = [this](const char *name, bool wrong) {
        const QLatin1String key(name);
        // Setting the plain result would erase an earlier fault. An address complement of 6
        // characters ending in a blank is flagged by the pass above; its length rule gives false,
        // and the "or" keeps the flag.
        errorFlags.set(key, errorFlags.get(key) || wrong);
    };
    flag("lastname", wrongName(c.LastName));
    flag("usename", wrongName(c.UseName));
    flag("firstname", wrongName(c.FirstName));
    flag("phone", c.Phone.isEmpty() || !CellPhoneValidator::validate(c.Phone));
    flag("email", c.Email.isEmpty() || !EmailValidator::validate(c.Email));
    flag("addressno", c.AddressNo.isEmpty() || !CustomerUtils::checkAddressNo(c.AddressNo));
    flag("addresstype", c.AddressTypeCode.isEmpty());
    flag("address", c.Address.isEmpty() || c.Address.size() > 28);
    // The complement and the address name are optional: empty passes, up to 38 characters pass, 39
    // do not. The address line is limited to 28 and may not be empty.
    flag("addresscomplement", c.AddressComplement.size() > 38);
    flag("addressname", c.AddressName.size() > 38);
    flag("addresscity", !cityList.checkCityPostCode(c.PostCode, c.City, c.CityCode));
    flag("addresscountry", !countryList.check(c.CountryCode, c.Country));
    flag("bankholder", c.BankHolder.isEmpty() || c.BankHolder.size() > 100);
    flag("bankiban", c.BankIBAN.isEmpty() || !BankValidator::validateIBAN(c.BankIBAN));
    flag("bankbic", c.BankBIC.isEmpty() || !BankValidator::validateBIC(c.BankBIC));
    // A missing or invalid date is replaced by today, whose year is above the upper limit below,
    // so the field is flagged without a separate test.
    const int birthYear =
        (c.DateOfBirth && c.DateOfBirth->isValid() ? *c.DateOfBirth : today).date().year();
    const int year = today.date().year();
    // Compares years only, both ends included: with today in 2030, births from 1930 to 2014 pass.
    // Someone who turns 16 in December therefore passes from January of that year.
    flag("dateofbirth", birthYear < year - 100 || birthYear > year - 16);
    // The town of birth is looked up only when the country code is 99100; for another country it
    // may stay empty or hold a town the list does not know.
    flag("cityofbirth",
         c.CountryCodeOfBirth == france &&
             !cityList.checkCityPostCode(c.CityPostCodeOfBirth, c.CityOfBirth, c.CityCodeOfBirth));
    flag("countryofbirth", !countryList.check(c.CountryCodeOfBirth, c.CountryOfBirth));
    return !errorFlags.containTrue();
}

void CustomerEdit::judgeAgain(const QDateTime &today)
{
    // Does nothing until a first check has run, so a form being filled in is not marked wrong
    // early; afterwards the flags follow the changes.
    if (_judged)
        check(today);
}

// Does not consult the flags: a valid phone number would still get the "incorrect" text, so ask
// only for a field that check has flagged. The name may come in either case, as it is lowered
// before the comparisons.
QString CustomerEdit::errorText(const QString &name, const CustomerModel &c)
{
    const QString key = name.toLower();
    // A fault in the characters themselves is told before the field's own rule, so the user reads
    // the more precise reason.
    for (const TypedText &text : typedTexts) {
        if (key != text.name)
            continue;
        if (const QString fault = TextValidator::faultText(c.*text.member); !fault.isEmpty())
            return fault;
    }
    if (key == u"lastname")
        return nameError(c.LastName);
    if (key == u"usename")
        return nameError(c.UseName);
    if (key == u"firstname")
        return nameError(c.FirstName);
    if (key == u"dateofbirth")
        return QStringLiteral("Date incorrecte");
    // Emptiness is judged on the city code, not on the town's name: a typed town that has no code
    // is reported as missing. The address city, and both countries, are worded from their codes in
    // the same way.
    if (key == u"cityofbirth")
        return emptyOr(c.CityCodeOfBirth, QStringLiteral("Code postal et/ou commune non valide"));
    if (key == u"countryofbirth")
        return emptyOr(c.CountryCodeOfBirth, QStringLiteral("Donnée incorrecte"));
    if (key == u"phone")
        return emptyOr(c.Phone, incorrect);
    if (key == u"email")
        return emptyOr(c.Email, incorrect);
    if (key == u"addressno")
        return QStringLiteral("> 1");
    if (key == u"addresstype")
        return mandatory;
    if (key == u"address")
        return emptyOr(c.Address, QStringLiteral("Doit contenir 28 caractères maximum"));
    if (key == u"addresscomplement")
        return emptyOr(c.AddressComplement, QStringLiteral("Doit contenir 38 caractères maximum"));
    if (key == u"addressname")
        return emptyOr(c.AddressName, QStringLiteral("Doit contenir 38 caractères maximum"));
    if (key == u"addresscity")
        return emptyOr(c.CityCode, QStringLiteral("Code postal et/ou commune non valide"));
    if (key == u"addresscountry")
        return emptyOr(c.CountryCode, QStringLiteral("Donnée incorrecte"));
    if (key == u"bankholder")
        return emptyOr(c.BankHolder, QStringLiteral("Doit contenir 100 caractères maximum"));
    if (key == u"bankiban")
        return emptyOr(c.BankIBAN, incorrect);
    if (key == u"bankbic")
        return emptyOr(c.BankBIC, incorrect);
    // The civility and the address repeat index end here, as does an unknown name; check never
    // flags those two fields, so they need no text.
    return {};
}
