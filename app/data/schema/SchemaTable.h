#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One column of a table as declared: its name and its SQL type ("INTEGER PRIMARY KEY
// AUTOINCREMENT", "TEXT", "DATETIME", ...).
struct SchemaColumn
{
    QString name;
    QString type;
};

// One table of a schema, described as data: the statements that create and upgrade it are
// built from this description. Identifiers are written in square brackets.
struct SchemaTable
{
    QString name;
    // The columns of CREATE TABLE, in order.
    QList<SchemaColumn> columns;
    // Columns each given one index named "<table>_<column>", created in this order.
    QStringList indexedColumns;
    // Columns added after the table first shipped: absent from CREATE TABLE, added to every
    // file that lacks them, in this order.
    QList<SchemaColumn> addedColumns;
    // Dated marks (added columns) that few rows hold and that are looked for by "IS NOT NULL":
    // each given a partial index "<table>_<column>" over the marked rows only, created in
    // every file that lacks it, so that finding them costs the marked rows, not the table.
    QStringList markColumns;
    // Columns that rows are looked up by, indexed after the table first shipped: each given an
    // index "<table>_<column>" created in every file that lacks it (an URSSAF answer names
    // its requests by their URSSAF identifier).
    QStringList lookUpColumns;
    // Run right after the table is created, within the same transaction (nullptr: nothing).
    void (*afterCreate)() = nullptr;

    // "CREATE TABLE [name] ([a] TYPE, [b] TYPE, ...)"
    QString createStatement() const;
    // "CREATE INDEX [name_column] ON [name] ([column])", one per indexed column, in order.
    QStringList indexStatements() const;
    // "CREATE INDEX IF NOT EXISTS [name_column] ON [name] ([column]) WHERE [column] IS NOT
    // NULL", one per mark column, in order; then "CREATE INDEX IF NOT EXISTS [name_column] ON
    // [name] ([column])", one per look-up column.
    QStringList markIndexStatements() const;
    // "ALTER TABLE [name] ADD [column] TYPE"
    QString addColumnStatement(const SchemaColumn &column) const;
};
