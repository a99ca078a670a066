#pragma once

#include "app/data/customer/CustomerModel.h"
#include "common/core/records/linkPrimaryKeyGuid.h"
#include "common/core/records/sqlRelink.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

// The criteria of CustomerUtils::getAsync (designated initialisers give the named options):
//     CustomerUtils::getAsync({.idCustomerQVO = 12});
// Each set criterion (id and idCustomerQVO not -1, texts not empty) adds an equality.
struct CustomerLookup
{
    qint64 id = -1;
    QString idKey;
    qint64 idCustomerQVO = -1;
    QString atpIdClient;
    bool defaultFilters = true; // leave out deleted customers
    bool orderBy = true;
    bool tableOnly = false;
};

// Queries and writes of the program's customers on the main database, and the checks of the
// customer form. The database operations throw SqlError to the caller.
struct QuarvoComptaCustomerModel;

class CustomerUtils
{
public:
    // The first customer matching every set criterion (values bound), in the list's order;
    // an empty model (isEmpty) when none does. Without criteria, the first of all.
    static CustomerModel getAsync(const CustomerLookup &lookup = {});
    // The local customer made for accounting customer `row` of the linked file: among the
    // customers of its Id, one that is surely it (AccountingCustomerIdentity), else one that
    // likely is; an empty model when none is (another company's customer of that Id has none
    // here, nor does one never edited nor registered).
    static CustomerModel ofAccountingCustomer(const QuarvoComptaCustomerModel &row);
    // The stored local customer made for the same accounting customer as `customer` (its
    // IdCustomerQVO and the accounting GUID, Code and Name it carries); an empty model when
    // none is or `customer` is linked to none.
    static CustomerModel madeForSameAccountingCustomer(const CustomerModel &customer);
    // Keeps with local customer `id` what `customer` carries of the accounting customer it was
    // made for (AtpAccountingKey and AtpAccountingCode, an empty value leaving the stored one;
    // its names AtpAccountingName, AtpAccountingForeName and AtpAccountingCompanyName together,
    // unless all are empty), and no other column. Throws SqlError.
    static void keepAccountingIdentity(qint64 id, const CustomerModel &customer);
    // The accounting customer of local customer `id`, holding its URSSAF client identifier,
    // was imported again or made again in the accounting program: its Id and GUID in `moved`
    // (those set) are kept as its IdCustomerQVO and AtpAccountingKey, and no other column.
    // Never throws: false, with a diagnostic line, when they could not be written (that
    // identifier tells the record meanwhile).
    static bool followAccountingRecord(qint64 id, const AccountingCustomerMoved &moved);
    // The user said that accounting customer `row`, renamed wholly, is local customer `id`'s:
    // its names (and its GUID and Code) are kept as those of its accounting customer, and the
    // writes owed waiting for that word are tried again. Throws SqlError.
    static void confirmAccountingCustomer(qint64 id, const QuarvoComptaCustomerModel &row);
    // The customers matching `condition` (with "?" for each value of `arguments`), joined
    // after the not-deleted condition when `defaultFilters`; by name when `orderBy`.
    static QList<CustomerModel> getListAsync(bool defaultFilters = true,
                                             const QString &condition = {},
                                             const QVariantList &arguments = {},
                                             bool orderBy = true, bool tableOnly = false);
    // The accounting customers (IdCustomerQVO) that the stored local customers of `ids` were
    // made for, each once; deleted customers and those made for none left out.
    static QList<qint64> accountingCustomersOf(const QList<qint64> &ids);
    // Inserts the stored map of `model` (without Id) and returns the new row's Id; the model
    // is not changed.
    static qint64 insertAsync(const CustomerModel &model);
    // Sets the model's ModDate to now and writes it over the row with its Id; returns the
    // number of rows changed (0 when there is none).
    static int updateAsync(CustomerModel &model);

    // One or more of the letters A-Z and a-z, the hyphen, the blank and the apostrophe.
    static bool checkName(const QString &text);
    // One to four digits whose value is above 0 ("0012" passes, "0" fails).
    static bool checkAddressNo(const QString &text);

    // Before a backup, with the IdKey each customer is written with (BackupIdentities): each
    // customer of `idKeys` takes its key; the others keep theirs. One transaction, only IdKey
    // written, ModDate unchanged. Returns the number of local customers. Throws SqlError.
    static int setIdKeys(const QHash<qint64, QString> &idKeys);
    // Before a backup, with the accounting customers' Id_File by Id the backup read: each
    // local customer takes the Id_File of its accounting customer as IdFile (-1 when that
    // customer is gone) and ModDate now; one transaction, only those two columns written.
    // Returns the number of local customers. Throws SqlError.
    static int setIdFileFromCompta(const QHash<qint64, qint64> &idFileByCustomer);
    // The columns setIdKeys reads and writes, and the IdKey it gives a customer from its Id
    // and IdKey (for a caller that reads and writes the rows itself).
    static sqlRelink idKeyRelink();
    static sqlRelink::Value idKeyOf(const QHash<qint64, QString> &idKeys);
    // The same for setIdFileFromCompta.
    static sqlRelink idFileRelink();
    static sqlRelink::Value idFileFromCompta(const QHash<qint64, qint64> &idFileByCustomer);
    // Writes the customer's AtpUnconfirmedRegistrationDate (none clears it) and ModDate now,
    // and no other column. Never throws: false, with a diagnostic line, when no row was
    // written.
    static bool setUnconfirmedRegistrationDate(qint64 id, const std::optional<QDateTime> &when);
    // An accepted registration, in one transaction: a copy of `customer` with AtpIdClient
    // `idClient` saved (inserted when its Id is negative, else updated with ModDate now), no
    // longer in doubt, owing the accounting customer's write since `owedSince` (none: nothing
    // owed) to the accounting customer whose identity `customer` carries
    // (keepAccountingIdentity). Gives the local customer's Id; -1, with nothing written, when the
    // update found no row (the customer was deleted meanwhile). Throws SqlError, with nothing
    // written.
    static qint64 storeRegistration(const CustomerModel &customer, const QString &idClient,
                                    const std::optional<QDateTime> &owedSince);
    // Writes the customer's AtpAccountingWriteOwed (none: the accounting file holds its
    // registration) and no other column. Never throws: false, with a diagnostic line, when
    // no row was written.
    static bool setAccountingWriteOwed(qint64 id, const std::optional<QDateTime> &since);
};
