/*
 * Gives each test a new database in a temporary folder, installs it as the application's global
 * connection and clears the global state afterwards. Tests reach the database directly through
 * own, while the code under test goes through sqlite::database, so both work on the same data.
 */
#include "tests/paymentrequest/PaymentRequestFixture.h"

#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequest/PaymentRequestHelper.h"
#include "app/data/schema/database.h"
#include "common/core/globals/globalVar.h"
#include "common/core/sql/sqlite.h"
#include "tests/support/accounting/AccountingFileLink.h"

QDateTime at(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

namespace {

QString pathIn(const QTemporaryDir &dir, const char *name)
{
    return dir.filePath(QString::fromLatin1(name));
}

} // namespace

// accounting is built from a path inside dir, which works because the class declares dir first and
// members are initialised in declaration order.
PaymentRequestTest::PaymentRequestTest()
    : accounting(pathIn(dir, "compta.db"))
{
    own = SqliteConnection::open(dir.filePath(QStringLiteral("quarvo_desk.db")));
    // The global connection must be in place before the two schema calls, which are handed no
    // connection.
    sqlite::database = own;
    database::checkTable();
    database::updateTable();
    globalVar::userfileId = -1;
}

PaymentRequestTest::~PaymentRequestTest()
{
    AccountingFileLink::unlink();
    sqlite::database.reset();
    globalVar::userfileId = -1;
}

void PaymentRequestTest::openAccounting()
{
    AccountingFileLink::link(accounting.path());
}

std::shared_ptr<SqliteConnection> PaymentRequestTest::accountingFile() const
{
    return AccountingFileLink::open(accounting.path());
}

// The key derives from the last name alone ("DUPONT" gives "DUPONT-key"), so two customers with
// one last name share an IdKey.
qint64 PaymentRequestTest::insertCustomer(const QString &lastName, const QString &firstName)
{
    own->execute(QStringLiteral("INSERT INTO [CUSTOMER] ([IdKey], [LastName], [FirstName], "
                                "[Deleted]) VALUES (?, ?, ?, 0)"),
                 {lastName + QStringLiteral("-key"), lastName, firstName});
    return own->lastInsertRowId();
}

// The request is taken by value, so the caller's model keeps its old Id unless the returned one is
// assigned to it.
qint64 PaymentRequestTest::store(PaymentRequestModel request)
{
    PaymentRequestDataSet requests;
    return requests.sqlUpdateRow(request);
}

PaymentRequestModel PaymentRequestTest::request(qint64 number, qint64 idCustomer, qint64 idInvoice)
{
    PaymentRequestModel model = PaymentRequestHelper::New();
    model.RequestNumber = number;
    model.IdCustomer = idCustomer;
    model.IdInvoice = idInvoice;
    return model;
}

// Each value is written as name=type:value, so a number stored as text differs from the same
// number stored as an integer, and comparing two snapshots covers every column.
QStringList PaymentRequestTest::tableSnapshot(const QString &table)
{
    QStringList lines;
    for (const RowMap &row :
         own->query(QStringLiteral("SELECT * FROM [") + table + QStringLiteral("] ORDER BY Id"))) {
        QStringList values;
        for (const RowMap::Column column : row)
            values.append(column.name + u'=' + QString::fromLatin1(column.value.typeName()) + u':' +
                          column.value.toString());
        lines.append(values.join(QStringLiteral("; ")));
    }
    return lines;
}

qint64 PaymentRequestTest::count(const QString &table, const QString &condition)
{
    return sqlite::getRowsCountAsync(table, condition);
}
