#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class SqliteConnection;

// One table of the attribute store: its CREATE TABLE text and its indexed columns in order.
struct StoreTable
{
    QString name;
    QString createStatement;
    QStringList indexedColumns;
    // Start-up trace key written before the table is looked for; nullptr for none.
    const char *traceKey = nullptr;
};

// The schema of the attribute store and DATABASEINFO. Tables are only ever created when
// missing; an existing table is never altered (there is no migration by version).
namespace StoreSchema {

// OBJECT_ATTRIBUTE, OBJECT_CLASS and the eight value tables, in creation order.
const QList<StoreTable> &storeTables();

// "CREATE INDEX [<table>_<column>] ON [<table>]([<column>])"
QString createIndexStatement(const QString &table, const QString &column);

// Creates every missing store table with its indexes, then DATABASEINFO with its one row
// (Version 1, a new GUID) when it is missing, all in one transaction: a failure leaves the
// file as it was, never with a table lacking its indexes or an identity table without its
// row. Nothing is run but the existence checks when every table is there. `trace` is told
// each table's trace key before that table is looked for. Throws SqlError.
void createMissingTables(SqliteConnection &connection,
                         const std::function<void(const char *traceKey)> &trace = {});

} // namespace StoreSchema
