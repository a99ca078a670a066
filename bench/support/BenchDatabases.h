#pragma once

#include "tests/support/accounting/AccountingBulk.h"

#include <QByteArray>
#include <QString>

#include <memory>

class SqliteConnection;
struct sqlite3;

// The own database at `path`, made the application's database with its business tables.
std::shared_ptr<SqliteConnection> openOwnDatabase(const QString &path);

// A generated accounting file at `path`, made the linked file (the accounting worker reads
// it); what the generator wrote.
AccountingBulkResult openGeneratedAccountingFile(const QString &path,
                                                 const AccountingBulkOptions &options = {});

// Steps `sql` with the raw SQLite API, reading every column in its stored type (numbers added
// to `sum`, texts counted by their bytes): the cost of the statement itself. The rows read.
qint64 stepEveryColumn(sqlite3 *db, const QByteArray &sql, double &sum);
