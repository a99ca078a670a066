/*
 * Holds the customer's derived texts, its link to the accounting customer and the table that ties
 * fields to columns. That table drives the row maps used for reading, saving and backups, so its
 * order and its flags decide what is written and where. Fields marked writtenApart stay out of
 * those maps and need their own write. The identity methods only copy fields in memory.
 */
#include "app/data/customer/CustomerModel.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerModel.h"
#include "app/data/customer/CustomerHelper.h"

bool CustomerModel::isEmpty() const
{
    // All the conditions must hold, so a single name, date or key makes the customer count as
    // present. Other fields are not looked at: a model with only a Phone is still empty.
    return Id == -1 && IdKey.isEmpty() && !AddDate && !ModDate &&
           (LastName + FirstName).trimmed().isEmpty();
}

QString CustomerModel::NameDesc() const
{
    // A use name made of spaces counts as none, and the birth name takes its place.
    const QString name = UseName.trimmed().isEmpty() ? LastName : UseName;
    return (Civility + u' ' + name + u' ' + FirstName).trimmed();
}

AccountingCustomerIdentity CustomerModel::accountingIdentity() const
{
    // Gathers two kinds of data: what was kept of the accounting record (id, key, code and its
    // names) and what the customer itself holds (URSSAF identifier, last, use and first name).
    // CustomerOfAccountingRow uses it to find the record again after its Id or GUID has changed.
    return {.id = IdCustomerQVO,
            .key = AtpAccountingKey,
            .code = AtpAccountingCode,
            .name = AtpAccountingName,
            .foreName = AtpAccountingForeName,
            .companyName = AtpAccountingCompanyName,
            .idClient = AtpIdClient,
            .lastName = LastName,
            .useName = UseName,
            .firstName = FirstName};
}

void CustomerModel::takeAccountingIdentity(const QuarvoComptaCustomerModel &row)
{
    // Only the model changes here. IdCustomerQVO is saved with the ordinary columns, but the
    // AtpAccounting fields are not, so they reach the table only through a separate call such as
    // CustomerUtils::keepAccountingIdentity.
    IdCustomerQVO = row.Id;
    AtpAccountingKey = row.IdKey;
    AtpAccountingCode = row.Code;
    AtpAccountingName = row.Name;
    AtpAccountingForeName = row.ForeName;
    AtpAccountingCompanyName = row.CompanyName;
}

QString CustomerModel::CityDesc() const
{
    return (PostCode + u' ' + City).trimmed();
}

QString CustomerModel::AddressDesc() const
{
    // Optional parts bring their own leading space, so an absent one leaves no gap: "12", "bis",
    // "rue" and "des Lilas" give "12 bis rue des Lilas". Without a number the line starts with a
    // space, which the final trim removes.
    QString line = AddressNo;
    if (!AddressRepeatIndex.isEmpty())
        line += u' ' + AddressRepeatIndex;
    if (!AddressType.isEmpty())
        line += u' ' + AddressType;
    line += u' ' + Address;
    return line.trimmed();
}

QString CustomerModel::toString() const
{
    // An empty model gives an empty text here, not an empty JSON object.
    return CustomerHelper::toJsonString(*this, true, true);
}

const sqlColumns<CustomerModel> &CustomerModel::columns()
{
    using M = CustomerModel;
    // The order matters beyond reading: CustomerHelper puts AtpRegistrationDate before the last
    // mapped column, which is Comment because the entries after it are marked writtenApart. A new
    // ordinary column placed after Comment would move AtpRegistrationDate, so it belongs before
    // Comment. A field without an entry here is neither read nor saved through the row maps.
    static const sqlColumns<M> table{
        {"Id", &M::Id},
        {"IdKey", &M::IdKey},
        {"IdCustomerQVO", &M::IdCustomerQVO},
        {"IdFile", &M::IdFile},
        {"AddDate", &M::AddDate},
        {"ModDate", &M::ModDate},
        {"Deleted", &M::Deleted},
        {"DeletedDate", &M::DeletedDate},
        {"Civility", &M::Civility},
        // A missing code reads as -1 (no civility), not as the constructor's 1.
        {"CivilityCode", &M::CivilityCode, {.readDefault = -1}},
        {"LastName", &M::LastName},
        {"UseName", &M::UseName},
        {"FirstName", &M::FirstName},
        {"DateOfBirth", &M::DateOfBirth},
        {"CountryCodeOfBirth", &M::CountryCodeOfBirth},
        {"CountryOfBirth", &M::CountryOfBirth},
        {"DepartmentCodeOfBirth", &M::DepartmentCodeOfBirth},
        {"DepartmentOfBirth", &M::DepartmentOfBirth},
        {"CityPostCodeOfBirth", &M::CityPostCodeOfBirth},
        {"CityCodeOfBirth", &M::CityCodeOfBirth},
        {"CityOfBirth", &M::CityOfBirth},
        {"Phone", &M::Phone},
        {"Email", &M::Email},
        {"AddressNo", &M::AddressNo},
        {"AddressRepeatIndex", &M::AddressRepeatIndex},
        {"AddressRepeatIndexCode", &M::AddressRepeatIndexCode},
        {"AddressType", &M::AddressType},
        {"AddressTypeCode", &M::AddressTypeCode},
        {"Address", &M::Address},
        {"AddressComplement", &M::AddressComplement},
        {"AddressName", &M::AddressName},
        {"Country", &M::Country},
        {"CityCode", &M::CityCode},
        {"City", &M::City},
        {"PostCode", &M::PostCode},
        {"CountryCode", &M::CountryCode},
        {"BankHolder", &M::BankHolder},
        {"BankBIC", &M::BankBIC},
        {"BankIBAN", &M::BankIBAN},
        {"AtpIdClient", &M::AtpIdClient},
        {"Comment", &M::Comment},
        // Written apart (CustomerUtils::setUnconfirmedRegistrationDate).
        {"AtpUnconfirmedRegistrationDate",
         &M::AtpUnconfirmedRegistrationDate,
         {.noneWhenMissing = true, .writtenApart = true}},
        // Written apart (CustomerUtils::storeRegistration, setAccountingWriteOwed).
        {"AtpAccountingWriteOwed",
         &M::AtpAccountingWriteOwed,
         {.noneWhenMissing = true, .writtenApart = true}},
        // Written apart (CustomerUtils::storeRegistration).
        {"AtpAccountingCode", &M::AtpAccountingCode, {.writtenApart = true}},
        {"AtpAccountingName", &M::AtpAccountingName, {.writtenApart = true}},
        {"AtpAccountingKey", &M::AtpAccountingKey, {.writtenApart = true}},
        {"AtpAccountingForeName", &M::AtpAccountingForeName, {.writtenApart = true}},
        {"AtpAccountingCompanyName", &M::AtpAccountingCompanyName, {.writtenApart = true}},
    };
    return table;
}
