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

#include <QRegularExpression>

#include <limits>
#include <type_traits>
#include <variant>
#include <vector>

namespace BackupAccountingRead {

// Every row of a table: no default conditions, no ordering, the table's own columns.
const sqlDataSetOptions backupWholeTable{
    .defaultFilters = false, .orderBy = false, .tableOnly = true};

// Fills `set` on the worker in one go, its id and GUID pairs indexed here too.
template <class DataSet> void fillWhole(DataSet &set)
{
    sqlFillSteps<DataSet> fill(set, sqlFillSteps<DataSet>::KeyPairs::intoDataSet);
    while (fill.step(std::numeric_limits<int>::max())) {
    }
}

// What the backup needs of an accounting row beside its GUID: its id and its user file (the
// relinking); the rows are counted in the header. Nothing else of those tables is written.
// The rows of the data set's fill, with only those two columns read (through their own
// readers); the other members keep a default model's values: a whole model built per row
// took most of the read.
template <class DataSet> void fillLinks(DataSet &set, SqliteConnection &connection)
{
    using Model = std::decay_t<decltype(set.rows()[0])>;
    std::vector<const sqlColumn<Model> *> read;
    for (const sqlColumn<Model> &column : Model::columns()) {
        if (column.name == QLatin1String("Id") || column.name == QLatin1String("Id_File"))
            read.push_back(&column);
    }
    static const Model defaults{};
    // The table's own select ("SELECT * FROM [table] ...") with the two columns in place of
    // its star: a select around it would first copy every column of every row it groups.
    static const QRegularExpression star(QStringLiteral(R"(^SELECT\s+\*\s+FROM\s)"));
    QString select = set.getCommand(set.defaultFilters, set.filter, set.orderBy, set.tableOnly);
    const QRegularExpressionMatch head = star.match(select);
    select = head.hasMatch()
                 ? QStringLiteral("SELECT [Id], [Id_File] FROM ") + select.mid(head.capturedEnd())
                 : QStringLiteral("SELECT [Id], [Id_File] FROM (") + select + u')';
    RowList<Model> rows;
    connection.query(select, set.commandArguments(), [&](const RowMap &map) {
        Model model{};
        for (const sqlColumn<Model> *column : read) {
            std::visit(
                [&](auto field) {
                    sqlColumnValue::read(model.*field, map.value(column->name), column->options,
                                         defaults.*field);
                },
                column->member);
        }
        rows.append(std::move(model));
    });
    set.setFilledRows(std::move(rows));
    set.keyGuidList.load(set.tableName(), &connection);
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

    userfileDataSet userFiles;
    userFiles.sqlitedatabase = connection;
    QuarvoComptaCustomerDataSet customers(connection, backupWholeTable);
    customers.showAll = true;
    if (tables == Tables::customerLinks) {
        read.userFileKeys.load(userFiles.tableName(), connection.get());
        read.customerKeys.load(customers.tableName(), connection.get());
    } else {
        QuarvoComptaAccountingDocumentDataSet invoices(connection, backupWholeTable);
        QuarvoComptaAccountingDocumentDetailDataSet lines(connection, -1, backupWholeTable);
        fillWhole(userFiles);
        fillLinks(customers, *connection);
        fillLinks(invoices, *connection);
        fillLinks(lines, *connection);
        read.userFiles = std::move(userFiles.rows());
        read.userFileKeys = std::move(userFiles.keyGuidList);
        read.customers = std::move(customers.rows());
        read.customerKeys = std::move(customers.keyGuidList);
        read.invoices = std::move(invoices.rows());
        read.invoiceKeys = std::move(invoices.keyGuidList);
        read.invoiceLines = std::move(lines.rows());
        read.invoiceLineKeys = std::move(lines.keyGuidList);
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
