#include "app/data/backup/BackupAccountingRead.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/accounting/invoiceline/QuarvoComptaAccountingDocumentDetailDataSet.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/accounting/worker/AccountingWorker.h"
#include "common/core/database/userfileDataSet.h"
#include "common/core/failures/OutsideFailure.h"
#include "common/core/records/sqlColumnValue.h"
#include "common/core/records/sqlFillSteps.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteHeld.h"
#include "common/core/sql/SqliteStatement.h"

#include <QRegularExpression>
#include <sqlite3.h>

#include <functional>
#include <type_traits>
#include <variant>
#include <vector>

namespace BackupAccountingRead {

// Every row of a table: no default conditions, no ordering, the table's own columns.
const sqlDataSetOptions backupWholeTable{
    .defaultFilters = false, .orderBy = false, .tableOnly = true};

// What the backup needs of an accounting table beside its pairs: how many rows its fill gives
// and, with `withIdFiles`, each row's id and user file (through those columns' own readers).
// The table's own select ("SELECT * FROM [table] ...") is run with those columns in place of
// its star: a select around it would first copy every column of every row it groups, and a
// whole model built per row took most of the read.
// Columns a pass over a table reads beside Id and Id_File, and what takes them (the first of
// them is the statement's third column).
struct BackupAlsoRead
{
    QString columns;
    std::function<void(qint64 id, const SqliteStatement &)> take;
};

template <class DataSet>
BackupAccountingTable readTable(DataSet &set, SqliteConnection &connection, bool withIdFiles,
                                const BackupAlsoRead &also = {})
{
    using Model = std::decay_t<decltype(set.rows()[0])>;
    const sqlColumn<Model> *idColumn = nullptr;
    const sqlColumn<Model> *idFileColumn = nullptr;
    for (const sqlColumn<Model> &column : Model::columns()) {
        if (column.name == QLatin1String("Id"))
            idColumn = &column;
        else if (column.name == QLatin1String("Id_File"))
            idFileColumn = &column;
    }
    withIdFiles = withIdFiles && idColumn && idFileColumn;
    static const Model defaults{};
    static const QRegularExpression star(QStringLiteral(R"(^SELECT\s+\*\s+FROM\s)"));
    const QString columns =
        withIdFiles
            ? QStringLiteral("SELECT [Id], [Id_File]") +
                  (also.columns.isEmpty() ? QString() : QStringLiteral(", ") + also.columns) +
                  QStringLiteral(" FROM ")
            : QStringLiteral("SELECT 1 FROM ");
    QString select = sqlFillSelect(set);
    const QRegularExpressionMatch head = star.match(select);
    select =
        head.hasMatch() ? columns + select.mid(head.capturedEnd()) : columns + u'(' + select + u')';

    BackupAccountingTable table;
    SqliteStatement statement(connection, select);
    statement.bindAll(set.commandArguments());
    while (statement.step()) {
        ++table.rows;
        if (!withIdFiles)
            continue;
        qint64 id = defaults.*std::get<qint64 Model::*>(idColumn->member);
        qint64 idFile = defaults.*std::get<qint64 Model::*>(idFileColumn->member);
        // Integers are read as they are stored; any other value through the columns' readers.
        if (sqlite3_column_type(statement.handle(), 0) == SQLITE_INTEGER)
            id = sqlite3_column_int64(statement.handle(), 0);
        else
            sqlColumnValue::read(id, statement.value(0), idColumn->options, id);
        if (sqlite3_column_type(statement.handle(), 1) == SQLITE_INTEGER)
            idFile = sqlite3_column_int64(statement.handle(), 1);
        else
            sqlColumnValue::read(idFile, statement.value(1), idFileColumn->options, idFile);
        if (!table.idFiles.contains(id))
            table.idFiles.insert(id, idFile);
        if (also.take)
            also.take(id, statement);
    }
    // A backup only turns ids into GUIDs.
    table.keys.load(set.tableName(), &connection, linkPrimaryKeyGuidList::Lookups::guidsOfIds);
    return table;
}

BackupAccountingRows readNow(const QString &path, std::chrono::milliseconds deadline,
                             std::chrono::milliseconds lockWait, Tables tables)
{
    BackupAccountingRows read;
    std::shared_ptr<SqliteConnection> connection;
    try {
        connection = SqliteConnection::open(
            path, QuarvoCompta::fileOptions(true, int(lockWait.count()), deadline));
        // The read lock, taken now: once held, the accounting program cannot write until the
        // read ends, and no later statement waits.
        connection->execute(QStringLiteral("BEGIN"));
        connection->query(QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 1"));
    } catch (const SqlError &error) {
        if (OutsideFailure::kindOfSqlite(error.code()) != FailureKind::locked)
            throw;
        read.locked = true;
        return read;
    }

    // The read's own connection, held for the whole read: its many calls then cost no lock.
    const SqliteHeld held(connection->handle());
    userfileDataSet userFiles;
    userFiles.sqlitedatabase = connection;
    QuarvoComptaCustomerDataSet customers(connection, backupWholeTable);
    customers.showAll = true;
    if (tables == Tables::customerLinks) {
        read.userFiles.keys.load(userFiles.tableName(), connection.get());
        read.customers.keys.load(customers.tableName(), connection.get());
    } else {
        QuarvoComptaAccountingDocumentDataSet invoices(connection, backupWholeTable);
        QuarvoComptaAccountingDocumentDetailDataSet lines(connection, -1, backupWholeTable);
        read.userFiles = readTable(userFiles, *connection, false);
        // The identities of the customers and invoices taken on the same passes.
        BackupAccountingIdentities &identities = read.identities;
        read.customers = readTable(customers, *connection, true,
                                   {BackupAccountingIdentities::customerColumns(),
                                    [&identities](qint64 id, const SqliteStatement &row) {
                                        identities.takeCustomer(id, row, 2);
                                    }});
        read.invoices = readTable(invoices, *connection, true,
                                  {BackupAccountingIdentities::invoiceColumns(),
                                   [&identities](qint64 id, const SqliteStatement &row) {
                                       identities.takeInvoice(id, row, 2);
                                   }});
        read.invoiceLines = readTable(lines, *connection, true);
        identities.companies = LinkedProvider::readCompanies(connection);
    }
    connection->execute(QStringLiteral("COMMIT"));
    return read;
}

QCoro::Task<AccountingRead<BackupAccountingRows>> read(Tables tables)
{
    // Copied here, on the interface thread: the job touches none of the link's fields.
    const QString path = QuarvoCompta::dbPath;
    const std::chrono::milliseconds deadline = QuarvoCompta::statementDeadline;
    const std::chrono::milliseconds wait = lockWait;
    // Named: GCC 12 destroys a lambda made inside a co_await expression twice.
    std::function<BackupAccountingRows()> work = [path, deadline, wait, tables] {
        return readNow(path, deadline, wait, tables);
    };
    co_return co_await AccountingWorker::shared().onWorker<BackupAccountingRows>(
        QStringLiteral("backup.accounting"), std::move(work));
}

} // namespace BackupAccountingRead
