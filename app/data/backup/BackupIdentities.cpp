/*
 * Matches the application's customers and payment requests with the rows of the accounting file,
 * so that a backup can name them by GUID. BackupAccountingIdentities holds that file's rows by Id,
 * while readCustomers and readRequests list the local records in the order of their ids.
 * BackupIdentities::of joins the two through FileKeys, which gives a row's GUID only when no other
 * row shares it and the identity check accepts the row. A GUID already kept with the local record
 * goes before one found in the file. Since of works only on what it is handed, customers and
 * requests can be decided in separate calls and merged by the caller.
 */
#include "app/data/backup/BackupIdentities.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerModel.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentModel.h"
#include "common/core/records/sqlColumnValue.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteHeld.h"
#include "common/core/sql/SqliteStatement.h"
#include "common/core/values/DataUtils.h"
#include "common/core/values/Guid.h"

#include <QSet>

#include <functional>

namespace {

// The columns of a statement's row, read as the models read them.
class IdentityColumns
{
public:
    explicit IdentityColumns(const SqliteStatement &statement)
        : _statement(statement)
    {
    }

    qint64 id(int column, qint64 none = -1) const
    {
        qint64 value = none;
        sqlColumnValue::read(value, _statement.value(column), {}, none);
        return value;
    }
    QString text(int column) const { return DataUtils::checkString(_statement.value(column)); }
    QVariant value(int column) const { return _statement.value(column); }
    // Read as a date and time, of which only the day is kept; no value read gives an empty
    // optional, not an invalid date.
    std::optional<QDate> day(int column) const
    {
        std::optional<QDateTime> value;
        sqlColumnValue::read(value, _statement.value(column), {}, std::nullopt);
        return value ? std::optional<QDate>(value->date()) : std::nullopt;
    }

private:
    // A reference, so one object shows whichever row the statement stands on: values must be taken
    // before the next step.
    const SqliteStatement &_statement;
};

// Each row of `sql` on `connection`.
class IdentityRows
{
public:
    IdentityRows(SqliteConnection &connection, const QString &sql)
        : _connection(connection)
        , _statement(connection, sql)
    {
    }

    // The same IdentityColumns is handed to `take` for every row, so the callback has to copy out
    // what it keeps.
    void each(const std::function<void(const IdentityColumns &)> &take)
    {
        const SqliteHeld held(_connection.handle());
        const IdentityColumns row(_statement);
        while (_statement.step())
            take(row);
    }
    const SqliteStatement &statement() const { return _statement; }

private:
    SqliteConnection &_connection;
    SqliteStatement _statement;
};

// The GUIDs at least two rows share: they tell none of those rows apart.
template <class Row> QSet<QString> sharedKeys(const QHash<qint64, Row> &rows)
{
    QSet<QString> seen;
    QSet<QString> shared;
    for (const Row &row : rows) {
        // Rows without a GUID are not duplicates of each other; keyedRow turns them away by
        // itself. Keys A, B, A and an empty one give only A.
        if (row.key.isEmpty())
            continue;
        if (seen.contains(row.key))
            shared.insert(row.key);
        else
            seen.insert(row.key);
    }
    return shared;
}

// The linked file's GUIDs of the records of local ones, when the rule says they are theirs.
class FileKeys
{
public:
    // Keeps a reference to `accounting`, which must outlive this object.
    FileKeys(const BackupAccountingIdentities &accounting, bool anotherProvidersFile)
        : _accounting(accounting)
        , _usable(!anotherProvidersFile)
    {
    }

    // The id only finds the candidate row; identity.isRow then decides on its code, names and
    // client id, so that an id now borne by another customer does not pass its GUID on. Empty when
    // there is no candidate or it is refused.
    QString ofCustomer(const AccountingCustomerIdentity &identity) const
    {
        const BackupAccountingCustomer *found =
            keyedRow(_accounting.customers, sharedOnce(_sharedCustomers), identity.id);
        if (!found)
            return {};
        QuarvoComptaCustomerModel row;
        row.Id = identity.id;
        row.IdKey = found->key;
        row.Code = found->code;
        row.Name = found->name;
        row.ForeName = found->foreName;
        row.UrssafApiIdClient = found->idClient;
        return identity.isRow(row) ? found->key : QString();
    }

    QString ofInvoice(const RequestInvoice &invoice) const
    {
        const BackupAccountingInvoice *found =
            keyedRow(_accounting.invoices, sharedOnce(_sharedInvoices), invoice.id);
        if (!found)
            return {};
        QuarvoComptaAccountingDocumentModel row;
        row.Id = invoice.id;
        row.IdKey = found->key;
        row.DocumentRef = found->number;
        row.Id_Ref = found->customer;
        // The date was kept as the raw column value when the row was taken; it is converted only
        // here, for an invoice that is really compared.
        sqlColumnValue::read(row.DocumentDate, found->date, {}, std::nullopt);
        return invoice.check(row).isTheInvoice() ? found->key : QString();
    }

private:
    // The row of `id` when its GUID may tell it: a file usable, a GUID no other row has.
    template <class Row>
    const Row *keyedRow(const QHash<qint64, Row> &rows, const QSet<QString> &shared,
                        qint64 id) const
    {
        const auto found = rows.constFind(id);
        // The end test must come before found->key is read. A GUID borne by two rows is refused
        // for both, since it could not say which of them is meant.
        if (!_usable || found == rows.cend() || found->key.isEmpty() || shared.contains(found->key))
            return nullptr;
        return &*found;
    }

    // The GUIDs rows of one table share, found at the first look-up in it (a pass over the
    // customers alone never looks at the invoices).
    template <class Row> struct SharedOnce
    {
        const QHash<qint64, Row> &rows;
        // Unset until the first look-up; an empty set is a finished result (no GUID is shared) and
        // is not worked out again.
        std::optional<QSet<QString>> keys;
    };
    // Fills the cache from a const method without a lock. That holds because each call of
    // BackupIdentities::of builds its own FileKeys, so the workers deciding customers and requests
    // share none.
    template <class Row> const QSet<QString> &sharedOnce(SharedOnce<Row> &shared) const
    {
        if (!shared.keys)
            shared.keys = sharedKeys(shared.rows);
        return *shared.keys;
    }

    const BackupAccountingIdentities &_accounting;
    bool _usable;
    // Must stay declared after _accounting, since these initialisers take references into it.
    mutable SharedOnce<BackupAccountingCustomer> _sharedCustomers{_accounting.customers, {}};
    mutable SharedOnce<BackupAccountingInvoice> _sharedInvoices{_accounting.invoices, {}};
};

// A key a restore can match a stored customer by.
bool usableKey(const QString &key)
{
    // Trimming serves the emptiness test alone: a key of blanks is refused, while one with blanks
    // around it is compared as it stands. The claims in BackupIdentities::of and sharedKeyText
    // both go by this rule, so they agree on which keys count.
    return !key.trimmed().isEmpty() && key != u"null";
}

} // namespace

BackupAccountingIdentities
BackupAccountingIdentities::read(const std::shared_ptr<SqliteConnection> &connection)
{
    BackupAccountingIdentities read;
    // Id comes first in the SELECT, so the columns of customerColumns start at 1, the `first`
    // given to takeCustomer.
    IdentityRows customers(*connection, QStringLiteral("SELECT [Id], ") + customerColumns() +
                                            QStringLiteral(" FROM [CUSTOMER]"));
    customers.each([&read, &customers](const IdentityColumns &row) {
        read.takeCustomer(row.id(0), customers.statement(), 1);
    });
    IdentityRows invoices(*connection, QStringLiteral("SELECT [Id], ") + invoiceColumns() +
                                           QStringLiteral(" FROM [BOOKDOCUMENT]"));
    invoices.each([&read, &invoices](const IdentityColumns &row) {
        read.takeInvoice(row.id(0), invoices.statement(), 1);
    });
    read.companies = LinkedProvider::readCompanies(connection);
    return read;
}

// takeCustomer reads these by position, from `first` to `first + 4`: a change of order or a new
// column has to be made in both.
QString BackupAccountingIdentities::customerColumns()
{
    return QStringLiteral("[IdKey], [Code], [Name], [ForeName], [UrssafApiIdClient]");
}

// takeInvoice reads these by position, from `first` to `first + 3`, so the order here is part of
// its contract.
QString BackupAccountingIdentities::invoiceColumns()
{
    return QStringLiteral("[IdKey], [DocumentRef], [Id_Ref], [DocumentDate]");
}

void BackupAccountingIdentities::takeCustomer(qint64 id, const SqliteStatement &statement,
                                              int first)
{
    // The first row of an Id wins, as in BackupAccountingTable::idFiles; later ones are dropped
    // before their columns are read.
    if (customers.contains(id))
        return;
    const IdentityColumns row(statement);
    customers.insert(id, {row.text(first), row.text(first + 1), row.text(first + 2),
                          row.text(first + 3), row.text(first + 4)});
}

void BackupAccountingIdentities::takeInvoice(qint64 id, const SqliteStatement &statement, int first)
{
    if (invoices.contains(id))
        return;
    const IdentityColumns row(statement);
    invoices.insert(
        id, {row.text(first), row.text(first + 1), row.id(first + 2), row.value(first + 3)});
}

BackupIdentities BackupIdentities::of(const std::vector<BackupLocalCustomer> &customers,
                                      const std::vector<BackupLocalRequest> &requests,
                                      const BackupAccountingIdentities &accounting,
                                      bool anotherProvidersFile)
{
    const FileKeys file(accounting, anotherProvidersFile);
    BackupIdentities identities;
    QList<linkPrimaryKeyGuid> customerKeys;
    // Runs parallel to `customers`, index for index. Filled for customers with a kept GUID too,
    // since the second round of claims below offers it when the kept one already belongs to
    // another customer.
    std::vector<QString> fileKeys(customers.size());
    for (std::size_t at = 0; at < customers.size(); ++at) {
        const BackupLocalCustomer &customer = customers[at];
        fileKeys[at] = file.ofCustomer(customer.identity);
        const QString &accountingKey =
            customer.identity.key.isEmpty() ? fileKeys[at] : customer.identity.key;
        // A customer with neither a kept GUID nor one from the file gets no pair here, though it
        // still receives an IdKey of its own below.
        if (!accountingKey.isEmpty())
            customerKeys.append({customer.id, accountingKey});
    }
    identities.customerAccountingKeys.setItems(std::move(customerKeys));

    // Each key to one customer: the GUIDs kept first, then the file's, then the customers'
    // own, then new ones.
    QHash<QString, qint64> owners;
    // Writes both maps together, so a customer has at most one key and a key at most one customer.
    // A claim that fails changes nothing, and the customer tries again in the next round.
    const auto claim = [&](const BackupLocalCustomer &customer, const QString &key) {
        if (identities.customerIdKeys.contains(customer.id) || !usableKey(key) ||
            owners.contains(key))
            return;
        owners.insert(key, customer.id);
        identities.customerIdKeys.insert(customer.id, key);
    };
    // Full rounds, not one loop trying each source in turn: if customer 1 has A as its own IdKey
    // and customer 2 has A as its kept GUID, this round gives A to 2, and 1 later gets a new one.
    // A single loop would let 1 take A first. Within a round the earlier customer wins, the lower
    // Id in the order of readCustomers.
    for (const BackupLocalCustomer &customer : customers)
        claim(customer, customer.identity.key);
    for (std::size_t at = 0; at < customers.size(); ++at)
        claim(customers[at], fileKeys[at]);
    for (const BackupLocalCustomer &customer : customers)
        claim(customer, customer.idKey);
    // A GUID is drawn for every customer, and claim drops it for those that already have a key.
    for (const BackupLocalCustomer &customer : customers)
        claim(customer, Guid::get());

    QList<linkPrimaryKeyGuid> invoiceKeys;
    for (const BackupLocalRequest &request : requests) {
        // A kept GUID is taken as it is, without looking into the file; only a request without one
        // is matched by its invoice's id, number, customer and date.
        const QString key =
            request.invoice.key.isEmpty() ? file.ofInvoice(request.invoice) : request.invoice.key;
        if (!key.isEmpty())
            invoiceKeys.append({request.id, key});
    }
    identities.requestInvoiceKeys.setItems(std::move(invoiceKeys));
    return identities;
}

// The order by Id settles which customer keeps a key that several claim in the same round, so the
// same rows give the same owners.
std::vector<BackupLocalCustomer> BackupIdentities::readCustomers(SqliteConnection &connection)
{
    std::vector<BackupLocalCustomer> customers;
    IdentityRows(connection,
                 QStringLiteral("SELECT [Id], [IdKey], [IdCustomerQVO], [AtpAccountingKey], "
                                "[AtpAccountingCode], [AtpAccountingName], [AtpIdClient], "
                                "[LastName], [UseName], [FirstName] FROM [CUSTOMER] ORDER BY [Id]"))
        .each([&customers](const IdentityColumns &row) {
            customers.push_back({row.id(0),
                                 row.text(1),
                                 {.id = row.id(2),
                                  .key = row.text(3),
                                  .code = row.text(4),
                                  .name = row.text(5),
                                  .idClient = row.text(6),
                                  .lastName = row.text(7),
                                  .useName = row.text(8),
                                  .firstName = row.text(9)}});
        });
    return customers;
}

// The LEFT JOIN keeps requests whose customer is not found: they are still listed, with no
// accounting customer to compare.
std::vector<BackupLocalRequest> BackupIdentities::readRequests(SqliteConnection &connection)
{
    std::vector<BackupLocalRequest> requests;
    IdentityRows(connection,
                 QStringLiteral("SELECT [PAYMENT_REQUEST].[Id], [PAYMENT_REQUEST].[IdInvoice], "
                                "[PAYMENT_REQUEST].[AtpInvoiceKey], [PAYMENT_REQUEST].[InvoiceNo], "
                                "[PAYMENT_REQUEST].[InvoiceDate], [CUSTOMER].[IdCustomerQVO] FROM "
                                "[PAYMENT_REQUEST] LEFT JOIN [CUSTOMER] ON [CUSTOMER].[Id] = "
                                "[PAYMENT_REQUEST].[IdCustomer] ORDER BY [PAYMENT_REQUEST].[Id]"))
        .each([&requests](const IdentityColumns &row) {
            // The invoice's customer: that of its local customer, when it has one. Its date
            // tells its invoice only when its GUID was not kept.
            RequestInvoice invoice{
                .id = row.id(1), .key = row.text(2), .number = row.text(3), .customer = row.id(5)};
            if (invoice.key.isEmpty())
                invoice.date = row.day(4);
            requests.push_back({row.id(0), std::move(invoice)});
        });
    return requests;
}

// Stops at the first key met twice and names both records: pairs 4 with A, 7 with an empty key and
// 9 with A give a text on 4 and 9. An empty result means no clash; loadDatas turns any other into
// a BackupError, so the backup is not written.
QString BackupIdentities::sharedKeyText(const QList<linkPrimaryKeyGuid> &customers)
{
    QHash<QString, qint64> owners;
    owners.reserve(customers.size());
    for (const linkPrimaryKeyGuid &pair : customers) {
        // Keys a restore cannot match by are passed over, so several customers without a usable
        // key do not count as sharing one.
        if (!usableKey(pair.idKey))
            continue;
        const auto found = owners.constFind(pair.idKey);
        if (found != owners.cend())
            return QStringLiteral("deux clients de l'application (fiches n° %1 et n° %2) portent "
                                  "le même identifiant\u00A0: la sauvegarde ne pourrait pas être "
                                  "restaurée")
                .arg(*found)
                .arg(pair.id);
        owners.insert(pair.idKey, pair.id);
    }
    return {};
}
