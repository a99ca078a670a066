/*
 * Turns one customer record of the accounting program into the fields of a local customer, keeping
 * no state between calls. The plain texts are trimmed and copied, while the civility, the phones
 * and e-mails and the street line each pass through a helper that cuts or chooses. The post code
 * and the country go through the reference lists, and their lookups fail differently: an unknown
 * post code empties the commune, an unknown country becomes France.
 */
#include "app/screens/customer/edit/CustomerPrefill.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerModel.h"
#include "app/data/customer/CustomerModel.h"
#include "common/address/AddressCity.h"
#include "common/address/AddressCountry.h"
#include "common/address/AddressType.h"
#include "common/core/validators/CellPhoneValidator.h"
#include "common/core/values/Strings.h"
#include "common/email/EmailValidator.h"

#include <QStringList>

namespace {

const QString franceName = QStringLiteral("FRANCE");
const QString franceCode = QStringLiteral("99100");

// `text` without its first occurrence of `part`.
QString removeFirst(QString text, const QString &part)
{
    const qsizetype at = text.indexOf(part);
    if (at >= 0)
        text.remove(at, part.size());
    return text;
}

bool validPhone(const QString &text)
{
    return CellPhoneValidator::validate(text);
}

bool validEmail(const QString &text)
{
    return EmailValidator::validate(text);
}

} // namespace

qint64 CustomerPrefill::civilityCode(const QString &civility)
{
    static const QStringList madam{QStringLiteral("madame"), QStringLiteral("mlle"),
                                   QStringLiteral("mme")};
    return Strings::contains(civility, madam) ? 2 : 1;
}

QString CustomerPrefill::firstValid(const QString &first, const QString &second,
                                    bool (*valid)(const QString &))
{
    for (const QString &text : {first, second}) {
        // Plain spaces go wherever they stand, so "06 12 34 56 78" is judged, and handed back, as
        // "0612345678"; trimmed() then takes tabs and line ends off both ends.
        const QString candidate = QString(text).remove(u' ').trimmed();
        if (valid(candidate))
            return candidate;
    }
    return {};
}

QString CustomerPrefill::streetTypeCode(const QString &word, const AddressType &streetTypes)
{
    const QString wanted = word.toUpper();
    // Two spaces in a row make split() give an empty word, which must not match a street type with
    // an empty label.
    if (wanted.isEmpty())
        return {};
    for (const dataCoupleDynamic &couple : streetTypes.items()) {
        if (couple.value2.toString().toUpper() == wanted)
            return couple.value1.toString();
    }
    return {};
}

AddressSplit CustomerPrefill::splitAddress(const QString &address1, const AddressType &streetTypes)
{
    AddressSplit split;
    if (address1.isEmpty())
        return split;
    const QStringList words = address1.split(u' ');
    QString text = address1;
    // split() gives at least one part, so words[0] exists; words[1] needs the size test below.
    if (Strings::containsNumeric(words[0])) {
        split.number = Strings::extractNumericChar(words[0]);
        if (!split.number.isEmpty())
            text = removeFirst(text, words[0]);
    }
    if (words.size() >= 2) {
        QString word = words[0];
        split.typeCode = streetTypeCode(word, streetTypes);
        if (split.typeCode.isEmpty()) {
            word = words[1];
            split.typeCode = streetTypeCode(word, streetTypes);
        }
        // The word is removed as it was typed, not upper-cased, because indexOf() is
        // case-sensitive here.
        if (!split.typeCode.isEmpty())
            text = removeFirst(text, word);
    }
    // "12 rue de la Paix" is " rue de la Paix" without its number, then "  de la Paix" without its
    // type, so the blanks left in front are trimmed only at the end.
    split.label = text.trimmed();
    return split;
}

void CustomerPrefill::apply(CustomerModel &customer, const QuarvoComptaCustomerModel &accounting,
                            const AddressType &streetTypes, const AddressCity &cities,
                            const AddressCountry &countries)
{
    customer.IdCustomerQVO = accounting.Id;
    customer.CivilityCode = civilityCode(accounting.Civility);
    // The accounting program's texts without blanks or line ends around them, as the form
    // takes what is typed.
    customer.LastName = accounting.Name.trimmed();
    customer.UseName = customer.LastName;
    customer.FirstName = accounting.ForeName.trimmed();
    // The birth country is preset to France, not read from the accounting record, and the birth
    // commune is left empty for the user.
    customer.CountryCodeOfBirth = franceCode;
    customer.CountryOfBirth = franceName;
    customer.CityCodeOfBirth.clear();
    customer.CityPostCodeOfBirth.clear();
    customer.CityOfBirth.clear();
    customer.Phone = firstValid(accounting.Phone1, accounting.Phone2, &validPhone);
    customer.Email = firstValid(accounting.Email1, accounting.Email2, &validEmail);

    const AddressSplit street = splitAddress(accounting.Address1, streetTypes);
    customer.AddressNo = street.number;
    customer.AddressTypeCode = street.typeCode;
    customer.Address = street.label;
    customer.AddressRepeatIndex.clear();
    customer.AddressRepeatIndexCode.clear();
    customer.AddressType.clear();
    customer.AddressComplement = accounting.Address2.trimmed();
    customer.AddressName.clear();

    // Post code, commune code and commune name are filled from one known post code or emptied
    // together. The accounting city serves only when the list knows the post code but has no title
    // for it.
    if (!accounting.PostCode.isEmpty() && cities.postcodeExist(accounting.PostCode)) {
        customer.PostCode = accounting.PostCode;
        customer.CityCode = cities.codeOfPostcode(accounting.PostCode);
        const QString title = cities.titleOfPostcode(accounting.PostCode);
        customer.City = title.isEmpty() ? accounting.City : title;
    } else {
        customer.PostCode.clear();
        customer.CityCode.clear();
        customer.City.clear();
    }

    const QString countryCode =
        accounting.Country.isEmpty() ? QString() : countries.key(accounting.Country);
    // The country name is read back from the list by its code, so the customer does not carry the
    // accounting program's own wording.
    if (!countryCode.isEmpty()) {
        customer.CountryCode = countryCode;
        customer.Country = countries.value(countryCode);
    } else {
        customer.CountryCode = franceCode;
        customer.Country = franceName;
    }

    // Emptied here too, so that these fields hold nothing even if `customer` was not blank on
    // entry.
    customer.BankHolder.clear();
    customer.BankIBAN.clear();
    customer.BankBIC.clear();
    customer.AtpIdClient.clear();
}
