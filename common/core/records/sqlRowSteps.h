#pragma once

#include "common/core/sql/RowMap.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

class SqliteConnection;
class SqliteStatement;

// A query whose rows are read a few at a time, for long reads on the interface thread that
// give control back to the event loop between steps. The statement stays prepared (and its
// read open) from the first step to the last row; the connection must outlive it.
class sqlRowSteps
{
public:
    // Prepares `sql` with `arguments` bound. Throws SqlError.
    sqlRowSteps(SqliteConnection &connection, const QString &sql,
                const QVariantList &arguments = {});
    ~sqlRowSteps();

    sqlRowSteps(const sqlRowSteps &) = delete;
    sqlRowSteps &operator=(const sqlRowSteps &) = delete;

    // Hands at most `rows` more rows to `onRow`, as SqliteConnection::query does; false once
    // the last row was read. Throws SqlError.
    bool read(int rows, const std::function<void(const RowMap &)> &onRow);

private:
    std::unique_ptr<SqliteStatement> _statement;
    RowMap _row;
    bool _done = false;
};
