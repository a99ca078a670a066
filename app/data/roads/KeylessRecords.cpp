/*
 * Finds the local customers and payment requests that lack the GUID of their accounting record,
 * and looks that GUID up in the accounting file. read() walks both local tables and gives each
 * record a digest of its values; filtered() and slices() cut such a set into smaller ones, and
 * adoptedKeysOf() matches a set with the accounting rows of the same Ids. A GUID is kept only when
 * its row agrees with the record and no row of another Id carries it. Results are keyed by local
 * Id, so those of several sets merge through AdoptedKeys::add(), and digestsLeft() tells what
 * remained without a GUID.
 */
#include "app/data/roads/KeylessRecords.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/accounting/worker/AccountingReadContext.h"
#include "common/core/records/sqlColumnValue.h"
#include "common/core/sql/SqlText.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteIdRuns.h"
#include "common/core/sql/SqliteStatement.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtEndian>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// Rows read per statement run: the file is let go between two runs.
constexpr int keylessRunRows = 1024;

// Whether a row is keyless is told by SQLite itself (its second column), with the conditions
// the lists use; the other columns are what the record knows of its accounting record.
const QString keylessCustomersSql = QStringLiteral(
    "SELECT [Id], ([Deleted]=0 AND [IdCustomerQVO] >= 0 AND ([AtpAccountingKey] IS NULL OR "
    "[AtpAccountingKey] = '')), [IdCustomerQVO], [AtpAccountingCode], [AtpAccountingName], "
    "[AtpIdClient], [LastName], [UseName], [FirstName] FROM [CUSTOMER] WHERE [Id] >= ? ORDER BY "
    "[Id] LIMIT ?");
// The keyless test is a selected column, not a WHERE term, so LIMIT counts the rows read and not
// the rows kept: a run stays short even where no row is keyless. The LEFT JOIN keeps a request
// whose customer row is missing, with columns 7 and 8 null. The callers read columns by position,
// so a column added here shifts theirs.
const QString keylessRequestsSql = QStringLiteral(
    "SELECT [PAYMENT_REQUEST].[Id], ([PAYMENT_REQUEST].[Deleted]=0 AND "
    "[PAYMENT_REQUEST].[IdInvoice] >= 0 AND ([PAYMENT_REQUEST].[AtpInvoiceKey] IS NULL OR "
    "[PAYMENT_REQUEST].[AtpInvoiceKey] = '') AND ([PAYMENT_REQUEST].[RequestSend] = 0 OR "
    "[PAYMENT_REQUEST].[AtpAccountingWriteOwed] IS NOT NULL)), [PAYMENT_REQUEST].[IdInvoice], "
    "[PAYMENT_REQUEST].[InvoiceNo], [PAYMENT_REQUEST].[InvoiceDate], "
    "[PAYMENT_REQUEST].[InvoiceAmountTTC], [PAYMENT_REQUEST].[IdCustomer], [CUSTOMER].[Id], "
    "[CUSTOMER].[IdCustomerQVO] FROM [PAYMENT_REQUEST] LEFT JOIN [CUSTOMER] ON [CUSTOMER].[Id] = "
    "[PAYMENT_REQUEST].[IdCustomer] WHERE [PAYMENT_REQUEST].[Id] >= ? ORDER BY "
    "[PAYMENT_REQUEST].[Id] LIMIT ?");

// One row of a run, its columns read as the models read them.
class KeylessRow
{
public:
    // One object serves a whole read: it looks at whatever row the statement stands on, so values
    // must be taken before the next step.
    explicit KeylessRow(const SqliteStatement &statement)
        : _statement(statement)
    {
    }
    // A null in the conditions can make the whole expression null, which SQLite gives as 0 here:
    // such a row is not keyless.
    bool keyless() const { return sqlite3_column_int(_statement.handle(), 1) == 1; }
    qint64 id(int column) const
    {
        // -1 is the "no Id" value throughout: the SQL conditions keep linked Ids from 0 up, and
        // read() compares with it.
        qint64 value = -1;
        sqlColumnValue::read(value, _statement.value(column), {}, -1);
        return value;
    }
    QString text(int column) const
    {
        QString value;
        sqlColumnValue::read(value, _statement.value(column), {}, QString());
        return value;
    }
    double amount(int column) const
    {
        double value = 0;
        sqlColumnValue::read(value, _statement.value(column), {}, 0);
        return value;
    }
    std::optional<QDate> day(int column) const
    {
        // Read as a date and time, then cut to the day, so that the time of day enters neither the
        // comparison nor the digest.
        std::optional<QDateTime> value;
        sqlColumnValue::read(value, _statement.value(column), {}, std::nullopt);
        return value ? std::optional<QDate>(value->date()) : std::nullopt;
    }
    bool isNull(int column) const
    {
        // SQLite's column type is only defined before a conversion of that column, so ask this of
        // a column not yet read as a value (read() asks it of column 7, which it reads in no other
        // way).
        return sqlite3_column_type(_statement.handle(), column) == SQLITE_NULL;
    }

private:
    // Held by reference: the statement must outlive the row, as it does in eachKeylessRow where it
    // is declared first.
    const SqliteStatement &_statement;
};

// Every row of `sql` (its first column the Id, bound from its first parameter on, its second
// the number of rows of a run), in runs of rows.
void eachKeylessRow(SqliteConnection &connection, const QString &sql,
                    const std::function<void(const KeylessRow &)> &take)
{
    SqliteStatement read(connection, sql);
    const KeylessRow row(read);
    SqliteIdRuns::each(connection, read, keylessRunRows, [&row, &take] {
        if (row.keyless())
            take(row);
    });
}

// A record's values as one number: the first bytes of their hash, the same at every start.
quint64 keylessDigest(const QStringList &values)
{
    // The separator keeps the borders between values: without it "ab", "c" and "a", "bc" would
    // give the same hash.
    const QByteArray hash =
        QCryptographicHash::hash(values.join(QChar(0x1f)).toUtf8(), QCryptographicHash::Sha1);
    // Takes 8 of the 20 bytes of the SHA-1, in a fixed byte order, so that a digest kept in a text
    // compares equal on any machine.
    return qFromLittleEndian<quint64>(hash.constData());
}

QString keylessNumber(qint64 value)
{
    return QString::number(value);
}

// Both the local Id and the accounting Id go in, with every name compared: a customer relinked or
// renamed gets a new digest, which no earlier set of tried digests holds, and so is looked up
// again. Changing the order or the list of values changes every digest, with the same effect on
// all records.
quint64 keylessCustomerDigest(const KeylessRecords::Customer &customer)
{
    const AccountingCustomerIdentity &identity = customer.identity;
    return keylessDigest({QStringLiteral("customer"), keylessNumber(customer.id),
                          keylessNumber(identity.id), identity.code, identity.name,
                          identity.idClient, identity.lastName, identity.useName,
                          identity.firstName});
}

// The leading word differs from the customers' one because digestsLeft() puts both kinds in a
// single set. A missing date or total goes in as an empty text, which keeps the later values at
// their places.
quint64 keylessRequestDigest(const KeylessRecords::Request &request)
{
    const RequestInvoice &invoice = request.invoice;
    return keylessDigest({QStringLiteral("request"), keylessNumber(request.id),
                          keylessNumber(invoice.id), invoice.number,
                          keylessNumber(invoice.customer),
                          invoice.date ? invoice.date->toString(Qt::ISODate) : QString(),
                          invoice.totalTTC ? SqlText::doubleText(*invoice.totalTTC) : QString()});
}

// The first row of each Id among `rows`.
template <class Row> QHash<qint64, const Row *> keylessFirstRowOfEachId(const RowList<Row> &rows)
{
    // The pointers lead into `rows`, which must stay alive and unchanged while the hash is used.
    // An Id with no row gives a null pointer from value().
    QHash<qint64, const Row *> byId;
    for (const Row &row : rows) {
        if (!byId.contains(row.Id))
            byId.insert(row.Id, &row);
    }
    return byId;
}

// The GUIDs of `keys` that rows of more than one Id of `table` carry (a record duplicated in the
// accounting program, a row pasted twice): such a GUID tells none of those rows apart, and no
// record takes it (the backup's own rule: a GUID no other row has). Throws SqlError.
QSet<QString> keylessSharedKeys(SqliteConnection &connection, const QString &table,
                                const QHash<qint64, QString> &keys)
{
    QSet<QString> shared;
    if (keys.isEmpty())
        return shared;
    // The GUIDs travel as one JSON text in one parameter, so their number does not meet SQLite's
    // limit on bound parameters.
    QJsonArray list;
    for (const QString &key : keys)
        list.append(key);
    // The whole table is searched, not just the rows looked up, so a twin on an Id no record is
    // linked to counts too. Distinct Ids are counted: a GUID on two rows of Id 5 counts 1 and
    // stays usable, one on Ids 5 and 9 counts 2 and is shared.
    const QList<RowMap> rows = connection.query(
        QStringLiteral("SELECT [IdKey] FROM [") + table +
            QStringLiteral("] WHERE [IdKey] IN (SELECT value FROM json_each(?)) GROUP BY "
                           "[IdKey] HAVING COUNT(DISTINCT [Id]) > 1"),
        {QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))});
    for (const RowMap &row : rows)
        shared.insert(row.valueAt(0).toString());
    return shared;
}

void keylessWithoutSharedKeys(SqliteConnection &connection, const QString &table,
                              QHash<qint64, QString> &keys)
{
    // Two local records linked to the same accounting Id both keep its GUID, since only the
    // accounting rows are counted.
    const QSet<QString> shared = keylessSharedKeys(connection, table, keys);
    // What the predicate calls `key` is an iterator of the hash: its value() is the GUID, its
    // key() the local Id.
    if (!shared.isEmpty())
        keys.removeIf([&shared](const auto &key) { return shared.contains(key.value()); });
}

} // namespace

KeylessRecords KeylessRecords::read(SqliteConnection &connection)
{
    KeylessRecords records;
    eachKeylessRow(connection, keylessCustomersSql, [&records](const KeylessRow &row) {
        // The numbers are the positions in keylessCustomersSql; column 1 is the keyless flag,
        // already tested.
        Customer customer{.id = row.id(0),
                          .identity = {.id = row.id(2),
                                       .code = row.text(3),
                                       .name = row.text(4),
                                       .idClient = row.text(5),
                                       .lastName = row.text(6),
                                       .useName = row.text(7),
                                       .firstName = row.text(8)}};
        // Computed once the identity is whole, as it covers each of its values.
        customer.digest = keylessCustomerDigest(customer);
        records.customers.push_back(std::move(customer));
    });
    eachKeylessRow(connection, keylessRequestsSql, [&records](const KeylessRow &row) {
        // The invoice's customer is set apart: a request with no customer (-1), or whose customer
        // row is gone (column 7 null), leaves it at its default.
        Request request{.id = row.id(0),
                        .invoice = {.id = row.id(2),
                                    .number = row.text(3),
                                    .date = row.day(4),
                                    .totalTTC = row.amount(5)}};
        // The invoice's customer: that of the request's local customer, when it has one.
        if (row.id(6) != -1 && !row.isNull(7))
            request.invoice.customer = row.id(8);
        // Must follow the setting of the invoice's customer, which is part of the digest.
        request.digest = keylessRequestDigest(request);
        records.requests.push_back(std::move(request));
    });
    return records;
}

KeylessRecords
KeylessRecords::filtered(const std::function<bool(const Customer &)> &customerKept,
                         const std::function<bool(const Request &)> &requestKept) const
{
    // Records are copied with the digest they have, in their order; the predicates are asked once
    // for each.
    KeylessRecords left;
    for (const Customer &customer : customers) {
        if (customerKept(customer))
            left.customers.push_back(customer);
    }
    for (const Request &request : requests) {
        if (requestKept(request))
            left.requests.push_back(request);
    }
    return left;
}

std::vector<KeylessRecords> KeylessRecords::slices(std::size_t size) const
{
    // Copies are sorted, so the records themselves keep their order by local Id.
    std::vector<Customer> byCustomer = customers;
    std::sort(byCustomer.begin(), byCustomer.end(),
              [](const Customer &a, const Customer &b) { return a.identity.id < b.identity.id; });
    std::vector<Request> byInvoice = requests;
    std::sort(byInvoice.begin(), byInvoice.end(),
              [](const Request &a, const Request &b) { return a.invoice.id < b.invoice.id; });
    std::vector<KeylessRecords> sliced;
    // A size of 0 would never move `from` forward, and the loop would not end.
    size = std::max<std::size_t>(size, 1);
    // Both lists advance together until the longer one ends. With 5 customers, 2 requests and a
    // size of 2, the slices hold 2 and 2, then 2 and 0, then 1 and 0. No record at all gives no
    // slice.
    for (std::size_t from = 0; from < byCustomer.size() || from < byInvoice.size(); from += size) {
        KeylessRecords slice;
        if (from < byCustomer.size())
            slice.customers.assign(byCustomer.begin() + std::ptrdiff_t(from),
                                   byCustomer.begin() +
                                       std::ptrdiff_t(std::min(from + size, byCustomer.size())));
        // Past the end of the shorter list the slice keeps that part empty; an iterator beyond the
        // end must not even be formed.
        if (from < byInvoice.size())
            slice.requests.assign(byInvoice.begin() + std::ptrdiff_t(from),
                                  byInvoice.begin() +
                                      std::ptrdiff_t(std::min(from + size, byInvoice.size())));
        sliced.push_back(std::move(slice));
    }
    return sliced;
}

void AdoptedKeys::add(const AdoptedKeys &more)
{
    // For a local Id present in both, the GUID of `more` replaces the one held.
    customers.insert(more.customers);
    requests.insert(more.requests);
}

QSet<quint64> AdoptedKeys::digestsLeft(const KeylessRecords &records) const
{
    // Membership is tested by local Id, but the digest is what is returned, as that is what
    // toLookUp() later compares.
    QSet<quint64> left;
    left.reserve(qsizetype(records.size()));
    for (const KeylessRecords::Customer &customer : records.customers) {
        if (!customers.contains(customer.id))
            left.insert(customer.digest);
    }
    for (const KeylessRecords::Request &request : records.requests) {
        if (!requests.contains(request.id))
            left.insert(request.digest);
    }
    return left;
}

AdoptedKeys adoptedKeysOf(const KeylessRecords &records, AccountingReadContext &context)
{
    AdoptedKeys keys;
    // With no customer, the customers' table is not read at all.
    if (!records.customers.empty()) {
        QList<qint64> ids;
        ids.reserve(qsizetype(records.customers.size()));
        for (const KeylessRecords::Customer &customer : records.customers)
            ids.append(customer.identity.id);
        // The stored columns tell the customer; nothing computed is read.
        QuarvoComptaCustomerDataSet rows(
            context.connection(), {.defaultFilters = false, .orderBy = false, .tableOnly = true});
        // The filter, its arguments and, for invoices, the range have to be set before fill(),
        // which reads with them.
        rows.filter = SqlText::inIdList(QStringLiteral("[CUSTOMER].[Id]"));
        rows.filterArguments = {SqlText::idList(ids)};
        rows.fill();
        const auto byId = keylessFirstRowOfEachId(rows.rows());
        // A record gets no entry when the file has no row of its Id, when that row has no GUID, or
        // when the match is anything but `same`: an Id alone may now belong to someone else.
        for (const KeylessRecords::Customer &customer : records.customers) {
            const QuarvoComptaCustomerModel *row = byId.value(customer.identity.id);
            if (row && !row->IdKey.isEmpty() &&
                customer.identity.match(*row) == AccountingCustomerMatch::same)
                keys.customers.insert(customer.id, row->IdKey);
        }
        // Done after the matching, so only GUIDs about to be given are searched for twins.
        keylessWithoutSharedKeys(*context.connection(), QStringLiteral("CUSTOMER"), keys.customers);
    }
    // Checked between the two reads; a cancellation here drops the customers' GUIDs found so far,
    // as `keys` is not returned.
    context.throwIfCancelled();
    if (!records.requests.empty()) {
        // Never empty in this branch, which the lowest and highest Id taken below rely on.
        QList<qint64> ids;
        ids.reserve(qsizetype(records.requests.size()));
        for (const KeylessRecords::Request &request : records.requests)
            ids.append(request.invoice.id);
        // The computed amounts too: a request compares its invoice's total.
        QuarvoComptaAccountingDocumentDataSet rows(context.connection(),
                                                   {.defaultFilters = false, .orderBy = false});
        rows.filter = SqlText::inIdList(QStringLiteral("[BOOKDOCUMENT].[Id]"));
        rows.filterArguments = {SqlText::idList(ids)};
        // Every pass over the lines and payments keeps to the range of those Ids.
        const auto [lowest, highest] = std::minmax_element(ids.cbegin(), ids.cend());
        // For Ids 40, 12 and 77 the range is 12 to 77. The closer the Ids, the fewer rows are
        // passed over, which is what the sorting in slices() serves.
        rows.idRange = {*lowest, *highest};
        rows.fill();
        const auto byId = keylessFirstRowOfEachId(rows.rows());
        // Same rule as for customers: a row that differs from the request in its check gives no
        // GUID.
        for (const KeylessRecords::Request &request : records.requests) {
            const QuarvoComptaAccountingDocumentModel *row = byId.value(request.invoice.id);
            if (row && !row->IdKey.isEmpty() &&
                request.invoice.check(*row).row == RequestInvoiceRow::same)
                keys.requests.insert(request.id, row->IdKey);
        }
        keylessWithoutSharedKeys(*context.connection(), QStringLiteral("BOOKDOCUMENT"),
                                 keys.requests);
    }
    return keys;
}
