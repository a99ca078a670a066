#pragma once

#include "app/data/accounting/customer/AccountingCustomerIdentity.h"
#include "app/data/accounting/invoice/RequestInvoice.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <vector>

class AccountingReadContext;
class SqliteConnection;

// The local records kept without the GUID of their accounting record: the customers linked to
// an accounting customer, and the payment requests still to send or whose invoice mark is
// owed (a request sent and marked no longer meets its invoice); none deleted. Each with what it
// knows of that record, as the models read it, and a digest of it.
struct KeylessRecords
{
    struct Customer
    {
        qint64 id = -1;
        AccountingCustomerIdentity identity;
        quint64 digest = 0;
    };
    struct Request
    {
        qint64 id = -1;
        RequestInvoice invoice;
        quint64 digest = 0;
    };
    std::vector<Customer> customers;
    std::vector<Request> requests;

    bool isEmpty() const { return customers.empty() && requests.empty(); }
    std::size_t size() const { return customers.size() + requests.size(); }

    // Every one of them, by Id, read on `connection` in runs of rows (the file let go between
    // two: a reader of another connection holds back the application's commits while it
    // steps). Any thread. Throws SqlError.
    static KeylessRecords read(SqliteConnection &connection);

    // The customers and the requests that `customerKept` and `requestKept` keep.
    KeylessRecords filtered(const std::function<bool(const Customer &)> &customerKept,
                            const std::function<bool(const Request &)> &requestKept) const;
    // The records in slices of at most `size` customers and `size` requests, each slice's by
    // the Ids of their accounting records (a slice's invoices then lie within a short range).
    std::vector<KeylessRecords> slices(std::size_t size) const;
};

// The GUIDs the linked file gives to keyless records, by local Id.
struct AdoptedKeys
{
    QHash<qint64, QString> customers;
    QHash<qint64, QString> requests;

    bool isEmpty() const { return customers.isEmpty() && requests.isEmpty(); }
    // The digests of `records` that took no GUID here.
    QSet<quint64> digestsLeft(const KeylessRecords &records) const;
    void add(const AdoptedKeys &more);
};

// On the accounting worker: the GUID of each record's row of its Id, when that row is surely
// the record's (a customer's URSSAF identifier, Code and Name, or whole name agree; a request's
// every value). The rows of each table are read in one pass (the invoices' within the range of
// their Ids). Throws SqlError.
AdoptedKeys adoptedKeysOf(const KeylessRecords &records, AccountingReadContext &context);
