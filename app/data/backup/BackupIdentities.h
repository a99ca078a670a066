#pragma once

#include "app/data/accounting/company/LinkedProvider.h"
#include "app/data/accounting/customer/AccountingCustomerIdentity.h"
#include "app/data/accounting/invoice/RequestInvoice.h"
#include "common/core/records/linkPrimaryKeyGuid.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

class SqliteConnection;
class SqliteStatement;

// An accounting customer as a backup compares it with the local customers.
struct BackupAccountingCustomer
{
    QString key;
    QString code;
    QString name;
    QString foreName;
    QString idClient;
};

// An accounting invoice as a backup compares it with the payment requests (its amounts are not
// read: a request kept without its invoice's GUID is compared by number, customer and date).
struct BackupAccountingInvoice
{
    QString key;
    QString number;
    qint64 customer = -1;
    // DocumentDate as stored: read only for a request kept without its invoice's GUID.
    QVariant date;
};

// What a backup reads of the linked accounting file to tell which of its records the local
// ones are, by Id.
struct BackupAccountingIdentities
{
    QHash<qint64, BackupAccountingCustomer> customers;
    QHash<qint64, BackupAccountingInvoice> invoices;
    QList<ProviderCompany> companies;

    // Every row of CUSTOMER and BOOKDOCUMENT, on `connection`. Throws SqlError.
    static BackupAccountingIdentities read(const std::shared_ptr<SqliteConnection> &connection);

    // What is read of a row of CUSTOMER, and of BOOKDOCUMENT, besides its Id: the columns, and
    // the row of Id `id` taken from `statement`'s columns from `first` on (the first row of an
    // Id is kept). A pass that reads those tables anyway takes them on its way.
    static QString customerColumns();
    static QString invoiceColumns();
    void takeCustomer(qint64 id, const SqliteStatement &statement, int first);
    void takeInvoice(qint64 id, const SqliteStatement &statement, int first);
};

// A local customer or payment request, as a backup compares it with the accounting records.
struct BackupLocalCustomer
{
    qint64 id = -1;
    QString idKey;
    AccountingCustomerIdentity identity;
};
struct BackupLocalRequest
{
    qint64 id = -1;
    RequestInvoice invoice;
};

// The accounting identity each local record is written with in a backup, and kept with:
// - a customer's IdKey: the GUID of its accounting customer when it kept it; else that of the
//   linked file's row of its Id when that row is surely or likely it (AccountingCustomerIdentity)
//   and no other row of the file has that GUID; else its own. Never one key for two customers
//   (the first by Id keeps it, kept GUIDs first; the others keep their own, or take a new one
//   when theirs is taken too: keys shared by earlier backups are mended);
// - a customer's accounting customer (IdCustomerQVO) and a request's invoice (IdInvoice): the
//   GUID kept, else the linked file's under the same rule; none when not known (the backup
//   writes the Id).
// Nothing is taken from another provider's file. Any thread.
struct BackupIdentities
{
    // By local customer Id.
    QHash<qint64, QString> customerIdKeys;
    // Local customer Id -> GUID of its accounting customer.
    linkPrimaryKeyGuidList customerAccountingKeys;
    // Request Id -> GUID of its invoice.
    linkPrimaryKeyGuidList requestInvoiceKeys;

    static BackupIdentities of(const std::vector<BackupLocalCustomer> &customers,
                               const std::vector<BackupLocalRequest> &requests,
                               const BackupAccountingIdentities &accounting,
                               bool anotherProvidersFile);

    // Why a restore would refuse customers of these id and key pairs (two of one usable key,
    // which would overwrite each other): "" when it would not.
    static QString sharedKeyText(const QList<linkPrimaryKeyGuid> &customers);

    // Every local customer and request, by Id, from `connection`. Throw SqlError.
    static std::vector<BackupLocalCustomer> readCustomers(SqliteConnection &connection);
    static std::vector<BackupLocalRequest> readRequests(SqliteConnection &connection);
};
