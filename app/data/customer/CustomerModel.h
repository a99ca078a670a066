#pragma once

#include "app/data/accounting/customer/AccountingCustomerIdentity.h"
#include "common/core/records/sqlColumn.h"
#include "common/core/records/sqlDataSetModel.h"

#include <QDateTime>
#include <QString>

#include <optional>

struct QuarvoComptaCustomerModel;

// A customer (particulier) of the program's own CUSTOMER table: the program's copy of one
// accounting customer (IdCustomerQVO) with what URSSAF needs to register it, and once
// registered its URSSAF client identifier (AtpIdClient).
//
// A default-constructed model is empty (Id -1, no GUID, no dates); CustomerHelper::New gives a
// fresh customer. The columns Tag and AtpRegistrationDate have no field: the row map writes
// AtpRegistrationDate from AddDate.
struct CustomerModel : sqlDataSetModel
{
    qint64 Id = -1;
    QString IdKey;
    qint64 IdFile = -1;
    qint64 IdCustomerQVO = -1;
    std::optional<QDateTime> AddDate;
    std::optional<QDateTime> ModDate;
    bool Deleted = false;
    std::optional<QDateTime> DeletedDate;
    QString Civility;
    qint64 CivilityCode = 1;
    QString LastName;
    QString UseName;
    QString FirstName;
    std::optional<QDateTime> DateOfBirth;
    QString CountryCodeOfBirth = QStringLiteral("99100");
    QString CountryOfBirth = QStringLiteral("FRANCE");
    QString DepartmentCodeOfBirth;
    QString DepartmentOfBirth;
    QString CityPostCodeOfBirth;
    QString CityCodeOfBirth;
    QString CityOfBirth;
    QString Phone;
    QString Email;
    QString AddressNo;
    QString AddressRepeatIndex;
    QString AddressRepeatIndexCode;
    QString AddressType;
    QString AddressTypeCode;
    QString Address;
    QString AddressComplement;
    QString AddressName;
    QString Country = QStringLiteral("FRANCE");
    QString CityCode;
    QString City;
    QString PostCode;
    QString CountryCode = QStringLiteral("99100");
    QString BankHolder;
    QString BankBIC;
    QString BankIBAN;
    QString AtpIdClient;
    QString Comment;
    // When a registration may have reached URSSAF without URSSAF confirming it (no answer in
    // time, a dropped connection, an answer without the client identifier): the time of that
    // registration. None when no registration is in doubt. Not in the row maps: written by
    // CustomerUtils::setUnconfirmedRegistrationDate only.
    std::optional<QDateTime> AtpUnconfirmedRegistrationDate;
    // When an accepted registration was stored while the write the accounting customer is
    // owed (URSSAF's identifier and that time) was not made yet: kept until the file holds it
    // (CustomerRegistrationMarks). None when nothing is owed. Not in the row maps: written by
    // CustomerUtils::storeRegistration and setAccountingWriteOwed only.
    std::optional<QDateTime> AtpAccountingWriteOwed;
    // The accounting customer the registration was made for, as the accounting file listed it
    // (its Code and Name): the owed write goes onto that customer only, not onto another
    // company's customer of the same Id. Empty when not known (registrations of earlier
    // releases). Not in the row maps: written by CustomerUtils::storeRegistration only.
    QString AtpAccountingCode;
    QString AtpAccountingName;
    // The GUID (IdKey) of the accounting customer this one was made for: another company's
    // customer of the same Id has another one, a renamed customer the same. Empty when not
    // known (customers of earlier releases, files without GUIDs). Not in the row maps:
    // written by CustomerUtils::keepAccountingKey only.
    QString AtpAccountingKey;
    // The accounting customer's ForeName and CompanyName as the file listed them when the
    // customer was made or registered (beside its Name, AtpAccountingName): a customer renamed
    // in its file since is told apart from another person put in its row. Empty when not known.
    // Not in the row maps: written by CustomerUtils::keepAccountingIdentity only.
    QString AtpAccountingForeName;
    QString AtpAccountingCompanyName;

    // Not stored yet, without GUID and dates, and without a name (LastName then FirstName
    // blank once trimmed).
    bool isEmpty() const;
    bool isNotEmpty() const { return !isEmpty(); }

    // "Civility UseName-or-LastName FirstName", trimmed.
    QString NameDesc() const;
    // "PostCode City", trimmed.
    QString CityDesc() const;
    // The street line: number, repeat index and street type when set, street name; trimmed.
    QString AddressDesc() const;
    // CustomerHelper::toJsonString with the Id.
    QString toString() const;

    // What it knows of the accounting customer it was made for.
    AccountingCustomerIdentity accountingIdentity() const;
    // Made for accounting customer `row`: its Id, GUID, Code and names.
    void takeAccountingIdentity(const QuarvoComptaCustomerModel &row);

    // The columns in the order of the row map (IdKey, IdCustomerQVO, IdFile, ...).
    static const sqlColumns<CustomerModel> &columns();
};
