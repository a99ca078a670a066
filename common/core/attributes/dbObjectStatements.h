#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <array>
#include <memory>

class SqliteConnection;
class SqliteStatement;

// The attribute store's prepared statements on the main connection, kept for reuse. The set
// follows sqlite::database: when the main connection changes (or is unset) the statements of
// the previous one are finalized and that connection is let go. UI thread only.
class dbObjectStatements
{
public:
    static constexpr int slotCount = 16;

    // The statements of the current main connection. Throws SqlError when it is not open.
    static dbObjectStatements &current();
    // Finalizes every statement and lets go of the connection.
    static void release();

    SqliteConnection &connection() { return *_connection; }
    // The statement kept in `slot` (0 <= slot < slotCount), prepared from `sql` on first use;
    // a slot always holds the same text. Throws SqlError.
    SqliteStatement &statement(int slot, const QString &sql);

private:
    std::shared_ptr<SqliteConnection> _connection;
    std::array<std::unique_ptr<SqliteStatement>, slotCount> _statements;
};

// One run of a kept statement: binds `arguments`, and resets the statement when it goes out
// of scope (also after a failure), so that a kept statement never holds a read open.
class dbObjectRun
{
public:
    dbObjectRun(SqliteStatement &statement, const QVariantList &arguments);
    ~dbObjectRun();

    dbObjectRun(const dbObjectRun &) = delete;
    dbObjectRun &operator=(const dbObjectRun &) = delete;

    // Steps to the next row: true when a row is ready. Throws SqlError.
    bool step();
    QVariant value(int column) const;

private:
    SqliteStatement &_statement;
};
