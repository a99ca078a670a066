/*
 * Sets up the databases the benchmarks read and runs bare statements on them. One function
 * installs the application's own database as the global connection, another generates an
 * accounting file and links it, and the last walks a statement's rows without the application's
 * own reading code.
 */
#include "bench/support/BenchDatabases.h"

#include "app/data/schema/database.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "tests/support/accounting/AccountingDbBuilder.h"
#include "tests/support/accounting/AccountingFileLink.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

std::shared_ptr<SqliteConnection> openOwnDatabase(const QString &path)
{
    std::shared_ptr<SqliteConnection> own = SqliteConnection::open(path);
    // The two table calls below take no connection, so the global one has to be in place first.
    sqlite::database = own;
    database::checkTable();
    database::updateTable();
    return own;
}

AccountingBulkResult openGeneratedAccountingFile(const QString &path,
                                                 const AccountingBulkOptions &options)
{
    AccountingBulkResult result;
    {
        // The inner block destroys the builder before the file is linked.
        AccountingDbBuilder db(path);
        result = AccountingBulk::generate(db, options);
    }
    AccountingFileLink::link(path);
    return result;
}

// Adds to `sum` without resetting it, so the caller sets its start. A row holding 3, 1.5, 'abc'
// and NULL adds 3 + 1.5 + 3 = 7.5; NULLs and blobs add nothing.
qint64 stepEveryColumn(sqlite3 *db, const QByteArray &sql, double &sum)
{
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
    const int columns = sqlite3_column_count(statement);
    qint64 rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < columns; ++column) {
            switch (sqlite3_column_type(statement, column)) {
            case SQLITE_INTEGER:
                sum += double(sqlite3_column_int64(statement, column));
                break;
            case SQLITE_FLOAT:
                sum += sqlite3_column_double(statement, column);
                break;
            case SQLITE_TEXT:
                benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
                sum += sqlite3_column_bytes(statement, column);
                break;
            default:
                break;
            }
        }
        ++rows;
    }
    sqlite3_finalize(statement);
    return rows;
}
