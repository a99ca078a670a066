#pragma once

#include "common/core/sql/RowMap.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

struct sqlite3;

struct SqliteOpenOptions
{
    bool readOnly = false;
    // Create the file when it does not exist (ignored when `readOnly`).
    bool create = true;
    // How long a statement waits for a lock held by another process before SQLITE_BUSY.
    int busyTimeoutMs = 5000;
};

// One open SQLite database file. Closing happens in the destructor; statements and
// transactions made on the connection must not outlive it. Used from one thread.
//
// Every failure throws SqlError (code, SQLite's message, statement text; never values).
class SqliteConnection
{
public:
    // Opens `path` (UTF-8 file name) with extended result codes and the busy timeout set.
    explicit SqliteConnection(const QString &path, const SqliteOpenOptions &options = {});
    ~SqliteConnection();

    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    // A shared connection: data sets keep the connection they were given alive.
    static std::shared_ptr<SqliteConnection> open(const QString &path,
                                                  const SqliteOpenOptions &options = {});

    const QString &path() const { return _path; }
    sqlite3 *handle() const { return _db; }

    // The rowid of the last successful INSERT on this connection.
    qint64 lastInsertRowId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE on this connection.
    int changes() const;
    // True while a transaction is open (BEGIN run, not yet committed or rolled back).
    bool inTransaction() const;

    // Runs every statement of `sql` in turn, without arguments (schema scripts, VACUUM).
    void executeScript(const QString &sql);
    // Runs one statement with `arguments` bound to its "?" placeholders, in order; returns
    // the number of rows changed.
    int execute(const QString &sql, const QVariantList &arguments = {});
    // Runs one statement with `arguments` bound and returns every result row.
    QList<RowMap> query(const QString &sql, const QVariantList &arguments = {});
    // The same, handing each row to `onRow` as it is stepped, so a large result is never held
    // whole. The map passed is only valid during the call.
    void query(const QString &sql, const QVariantList &arguments,
               const std::function<void(const RowMap &)> &onRow);

    // Throws SqlError with SQLite's current message for `code` on this connection.
    [[noreturn]] void throwError(int code, const QString &statement = {}) const;

private:
    sqlite3 *_db = nullptr;
    QString _path;
};
