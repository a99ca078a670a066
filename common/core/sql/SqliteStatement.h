#pragma once

#include "common/core/sql/RowMap.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <chrono>

class SqliteConnection;
struct sqlite3_stmt;

// One prepared statement on a connection, finalized by the destructor. Holds exactly one
// SQL statement: a text with a second statement after the first is refused, so a value can
// never smuggle one in. An empty text prepares nothing and steps no row.
//
// Values are bound by position (1-based) and travel as SQLite values: null; booleans as the
// integers 1 and 0; integers; reals; texts as UTF-8; QByteArray as a blob; QDateTime as its
// stored text form. Other types are refused. Failures throw SqlError (no bound value in it).
class SqliteStatement
{
public:
    SqliteStatement(SqliteConnection &connection, const QString &sql);
    ~SqliteStatement();

    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    const QString &sql() const { return _sql; }
    sqlite3_stmt *handle() const { return _statement; }

    void bind(int position, const QVariant &value);
    // Binds `values` to positions 1..n; fails when the statement has another number of
    // placeholders.
    void bindAll(const QVariantList &values);

    // Runs to the next row: true when a row is ready to be read, false when done. Bounded by
    // the connection's statement deadline (SqlError SQLITE_INTERRUPT past it).
    bool step();
    // Makes the statement ready to run again; bindings are kept.
    void reset();

    int columnCount() const;
    const QStringList &columnNames() const { return _names; }
    // The value of `column` (0-based) of the current row.
    QVariant value(int column) const;
    // The current row; rows of one statement share their list of column names. When the
    // select names a column twice, the later value wins at the first position.
    RowMap row() const;
    // The current row into `row`, reusing its storage when it last held a row of this
    // statement (one allocation less per row when stepping through a large result).
    void readRow(RowMap &row) const;

private:
    [[noreturn]] void fail(int code) const;

    SqliteConnection &_connection;
    QString _sql;
    sqlite3_stmt *_statement = nullptr;
    QStringList _names;
    // Time SQLite has worked on the current run (for the connection's statement deadline).
    std::chrono::nanoseconds _spent{0};
    // Position in the row map of each result column (differs only for repeated names).
    QList<int> _targets;
    // The table the statement deletes from; empty for any other statement.
    QByteArray _deletedTable;
};
