/*
 * Reads and writes CUSTOMER rows and ties them to the accounting customers they were made for.
 * Model look-ups go through getListAsync, which builds the SQL from CustomerSql and turns rows
 * into models. As customers of different companies' files can share an accounting Id,
 * ofAccountingCustomer judges the candidates of an Id by their stored identity. storeRegistration
 * saves a registration, the write it owes and that identity in one transaction;
 * CustomerRegistrationMarks::write later reads them back and clears the debt.
 */
#include "app/data/customer/CustomerUtils.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerModel.h"
#include "app/data/accounting/writes/WritesAwaitingTheirFile.h"
#include "app/data/customer/CustomerHelper.h"
#include "app/data/customer/CustomerSql.h"
#include "common/core/records/sqlColumnValue.h"
#include "common/core/records/sqlRowMark.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqlText.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteTransaction.h"
#include "common/core/sql/sqlite.h"
#include "common/core/values/Strings.h"

#include <QDebug>
#include <QRegularExpression>

CustomerModel CustomerUtils::getAsync(const CustomerLookup &lookup)
{
    const QString t = CustomerSql::t;
    QStringList conditions;
    QVariantList arguments;
    // Adds a condition and its value together, so the placeholders and the bound values stay in
    // the same order: id 5 with atpIdClient "X" gives "[CUSTOMER].[Id]=? AND
    // [CUSTOMER].[AtpIdClient]=?" with the arguments 5 and "X".
    auto equal = [&](const char *column, const QVariant &value) {
        conditions.append(u'[' + t + QStringLiteral("].[") + QLatin1String(column) +
                          QStringLiteral("]=?"));
        arguments.append(value);
    };
    if (lookup.id != -1)
        equal("Id", lookup.id);
    if (!lookup.idKey.isEmpty())
        equal("IdKey", lookup.idKey);
    // -1 stands for "not set", so this look-up cannot ask for the customers whose IdCustomerQVO is
    // -1.
    if (lookup.idCustomerQVO != -1)
        equal("IdCustomerQVO", lookup.idCustomerQVO);
    if (!lookup.atpIdClient.isEmpty())
        equal("AtpIdClient", lookup.atpIdClient);

    const QList<CustomerModel> list =
        getListAsync(lookup.defaultFilters, conditions.join(QStringLiteral(" AND ")), arguments,
                     lookup.orderBy, lookup.tableOnly);
    return list.isEmpty() ? CustomerModel{} : list.first();
}

CustomerModel CustomerUtils::ofAccountingCustomer(const QuarvoComptaCustomerModel &row)
{
    // A negative Id is no accounting record; searching for it could match local customers that are
    // linked to none.
    if (row.Id < 0)
        return {};
    CustomerModel likely;
    const QList<CustomerModel> candidates =
        getListAsync(true, QStringLiteral("[CUSTOMER].[IdCustomerQVO]=?"), {row.Id});
    // Candidates come in name order without deleted ones. A sure match returns at once even after
    // a likely one was seen; otherwise the first likely one wins, so with likely A, likely B and
    // sure C the result is C, and without C it is A.
    for (const CustomerModel &candidate : candidates) {
        const AccountingCustomerIdentity identity = candidate.accountingIdentity();
        // Surely it by its keys, whatever it is called now.
        if (identity.judge(row) == AccountingCustomerJudgement::same &&
            identity.match(row) == AccountingCustomerMatch::same)
            return candidate;
        // Likely it, or by its keys under names the user is asked about.
        if (identity.judge(row) != AccountingCustomerJudgement::other && likely.isEmpty())
            likely = candidate;
    }
    return likely;
}

CustomerModel CustomerUtils::madeForSameAccountingCustomer(const CustomerModel &customer)
{
    if (customer.IdCustomerQVO < 0)
        return {};
    // Carrying nothing of it, as earlier releases: by its Id alone.
    if (customer.AtpAccountingKey.isEmpty() && customer.AtpAccountingCode.isEmpty() &&
        customer.AtpAccountingName.isEmpty())
        return getAsync({.idCustomerQVO = customer.IdCustomerQVO});
    // The accounting customer as `customer` knows it: its Id, GUID, Code and Name.
    QuarvoComptaCustomerModel known;
    // Only these four fields reach the judgement; the AtpAccountingForeName and
    // AtpAccountingCompanyName of `customer` are not passed on.
    known.Id = customer.IdCustomerQVO;
    known.IdKey = customer.AtpAccountingKey;
    known.Code = customer.AtpAccountingCode;
    known.Name = customer.AtpAccountingName;
    return ofAccountingCustomer(known);
}

void CustomerUtils::keepAccountingIdentity(qint64 id, const CustomerModel &customer)
{
    RowMap columns;
    const auto keep = [&](const char *column, const QString &value) {
        if (!value.isEmpty())
            columns.insert(QString::fromLatin1(column), value);
    };
    keep("AtpAccountingKey", customer.AtpAccountingKey);
    keep("AtpAccountingCode", customer.AtpAccountingCode);
    // The names as one: a row that held a person's names and now a company's alone keeps none
    // of the person's.
    if (!(customer.AtpAccountingName + customer.AtpAccountingForeName +
          customer.AtpAccountingCompanyName)
             .trimmed()
             .isEmpty()) {
        // All three are written even when some are empty, unlike the key and the code: with only a
        // company name given, the stored AtpAccountingName and AtpAccountingForeName are
        // overwritten with empty texts. Names made of blanks alone count as empty and leave the
        // stored ones.
        columns.insert(QStringLiteral("AtpAccountingName"), customer.AtpAccountingName);
        columns.insert(QStringLiteral("AtpAccountingForeName"), customer.AtpAccountingForeName);
        columns.insert(QStringLiteral("AtpAccountingCompanyName"),
                       customer.AtpAccountingCompanyName);
    }
    if (id >= 0 && !columns.isEmpty())
        sqlite::update(CustomerSql::t, columns, {id});
}

bool CustomerUtils::followAccountingRecord(qint64 id, const AccountingCustomerMoved &moved)
{
    RowMap columns;
    if (moved.id >= 0)
        columns.insert(QStringLiteral("IdCustomerQVO"), moved.id);
    if (!moved.key.isEmpty())
        columns.insert(QStringLiteral("AtpAccountingKey"), moved.key);
    // Nothing to store counts as success: a record that did not move has a negative Id and an
    // empty key in `moved`.
    if (id < 0 || columns.isEmpty())
        return true;
    try {
        sqlite::update(CustomerSql::t, columns, {id});
        return true;
    } catch (const SqlError &error) {
        // The error stops here because CustomerRegistrationMarks::write calls this after the
        // accounting write and must still go on to settle or keep the debt.
        qWarning().noquote() << "**ERROR (CustomerUtils.followAccountingRecord) =>" << error.what();
        return false;
    }
}

void CustomerUtils::confirmAccountingCustomer(qint64 id, const QuarvoComptaCustomerModel &row)
{
    // Starting from an empty model limits the update to what `row` supplies, since
    // keepAccountingIdentity skips empty values.
    CustomerModel confirmed;
    confirmed.takeAccountingIdentity(row);
    keepAccountingIdentity(id, confirmed);
    // Must follow the storing: a retried registration reads the customer again and takes its
    // identity from the stored columns, so with the old names the same question could come back.
    // If the storing throws, nothing is retried.
    WritesAwaitingTheirFile::retryAll();
}

QList<CustomerModel> CustomerUtils::getListAsync(bool defaultFilters, const QString &condition,
                                                 const QVariantList &arguments, bool orderBy,
                                                 bool tableOnly)
{
    // Ordered, or grouped by Id when not.
    const sqlCommand command = CustomerSql::command(!orderBy);
    const QString sql = command.build(defaultFilters, condition, orderBy, tableOnly);

    QList<CustomerModel> list;
    // Each row is converted as it is read, and an SqlError leaves the function with no partial
    // list returned.
    sqlite::connection().query(
        sql, arguments, [&](const RowMap &row) { list.append(CustomerHelper::fromMap(row)); });
    return list;
}

QList<qint64> CustomerUtils::accountingCustomersOf(const QList<qint64> &ids)
{
    QList<qint64> accounting;
    // No ids means no customers, so the database is not queried.
    if (ids.isEmpty())
        return accounting;
    sqlite::connection().query(
        QStringLiteral("SELECT DISTINCT [IdCustomerQVO] FROM [CUSTOMER] WHERE [Deleted]=0 AND "
                       "[IdCustomerQVO] >= 0 AND ") +
            SqlText::inIdList(QStringLiteral("[Id]")),
        {SqlText::idList(ids)},
        [&](const RowMap &row) { accounting.append(row.valueAt(0).toLongLong()); });
    return accounting;
}

qint64 CustomerUtils::insertAsync(const CustomerModel &model)
{
    return sqlite::insert(CustomerSql::t, CustomerHelper::toStoredMap(model));
}

int CustomerUtils::updateAsync(CustomerModel &model)
{
    // Set before the map is made, so the stored row and the caller's model hold the same time. The
    // model keeps the new time even when no row was changed.
    model.ModDate = QDateTime::currentDateTime();
    return sqlite::update(CustomerSql::t, CustomerHelper::toStoredMap(model), {model.Id});
}

bool CustomerUtils::checkName(const QString &text)
{
    // Compiled once, on the first call. The anchored pattern must cover the whole text, so
    // "Saint-Jean" passes, while an empty text, "Jean2" and accented letters as in "René" fail.
    static const QRegularExpression name(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-zA-Z\\- ']+")));
    return name.match(text).hasMatch();
}

bool CustomerUtils::checkAddressNo(const QString &text)
{
    // The length is tested first, so toInt sees at most four characters and cannot overflow.
    return text.size() <= 4 && Strings::isNumeric(text) && text.toInt() > 0;
}

bool CustomerUtils::setUnconfirmedRegistrationDate(qint64 id, const std::optional<QDateTime> &when)
{
    return sqlRowMark{.table = CustomerSql::t,
                      .column = QStringLiteral("AtpUnconfirmedRegistrationDate"),
                      .stampModDate = true,
                      .where = QStringLiteral("CustomerUtils.setUnconfirmedRegistrationDate")}
        .write(id, when);
}

qint64 CustomerUtils::storeRegistration(const CustomerModel &customer, const QString &idClient,
                                        const std::optional<QDateTime> &owedSince)
{
    SqliteConnection &db = sqlite::connection();
    // Covers the row, the debt and the identity: leaving before commit(), by the return of -1 or
    // by an exception, undoes what was written.
    SqliteTransaction transaction(db);
    // Works on a copy, so the caller's model gets neither the identifier nor the new ModDate; for
    // an inserted customer the caller learns the Id from the return value alone.
    CustomerModel registered = CustomerHelper::New(customer);
    registered.AtpIdClient = idClient;
    qint64 id = registered.Id;
    if (id < 0)
        id = insertAsync(registered);
    else if (updateAsync(registered) == 0)
        return -1;
    // Written after the whole row, so these values replace whatever the saved model held in both
    // columns. An empty `owedSince` leaves no debt, and CustomerRegistrationMarks::owed() then
    // does not list the customer.
    const RowMap columns{
        {QStringLiteral("AtpUnconfirmedRegistrationDate"),
         sqlColumnValue::write(std::optional<QDateTime>())},
        {QStringLiteral("AtpAccountingWriteOwed"), sqlColumnValue::write(owedSince)}};
    sqlite::update(CustomerSql::t, columns, {id});
    // Belongs in the same transaction as the debt: the later accounting write uses this identity
    // to find the record it is owed to.
    keepAccountingIdentity(id, customer);
    transaction.commit();
    return id;
}

bool CustomerUtils::setAccountingWriteOwed(qint64 id, const std::optional<QDateTime> &since)
{
    // ModDate is left alone here, unlike in setUnconfirmedRegistrationDate, so clearing a debt
    // does not make the customer look newly edited.
    return sqlRowMark{.table = CustomerSql::t,
                      .column = QStringLiteral("AtpAccountingWriteOwed"),
                      .stampModDate = false,
                      .where = QStringLiteral("CustomerUtils.setAccountingWriteOwed")}
        .write(id, since);
}
