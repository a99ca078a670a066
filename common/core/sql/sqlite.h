#pragma once

#include "common/core/sql/RowMap.h"
#include "common/core/sql/SqliteConnection.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

// The program's one door to SQLite: the main connection and the statements that the record
// framework, the attribute store, the schema code and the stores run.
//
// Everything runs synchronously on the calling (UI) thread, so statements on one connection
// run in the order they are issued. Operations that take a `sqlitedatabase` work on that
// connection when it is given (the accounting database) and on `database` otherwise; the
// others always work on `database`. Using `database` before it is set throws SqlError.
//
// Errors: every operation throws SqlError on an SQLite failure, except `deleteByTagAsync`
// (false) and `getDataAsync` (empty text). A missing value is not an error: counts give 0
// and id lookups -1. Values always travel as bound parameters; `table` and the condition
// texts (`expression`, `where`) must hold only names, integers, SQL functions and GUIDs the
// program made, with "?" for every other value.
class sqlite
{
public:
    // The main connection, set once at start-up and kept for the whole run.
    inline static std::shared_ptr<SqliteConnection> database;

    // --- Start-up (common/core/database/databaseInitialise.cpp) ----------------------------

    // Chooses the data root, creates the data folders, takes the data folder's lock
    // (DataFolderLock), opens (creating when missing) the file `fileName` in the data folder's
    // "sqlite" sub-folder as `database`, and creates the attribute-store tables and
    // DATABASEINFO when they are missing. Writes the start-up trace into the preference store
    // (best effort). Throws DataFolderError naming a folder that cannot be created or that
    // another running copy holds, SqlError when the file cannot be opened or a statement
    // fails.
    static void databaseInitialise(const QString &fileName);
    // Its two halves: everything up to the connection made, which reads nothing of the file
    // yet (a file another program holds is not waited for), then the tables made.
    static void databaseOpen(const QString &fileName);
    static void databaseCreateTables();

    // `sqlitedatabase` when given, else the main connection; throws SqlError when neither.
    static SqliteConnection &connection(SqliteConnection *sqlitedatabase = nullptr);

    // Inserts `map` into `table`; returns the new row's key (rowid of this connection).
    static qint64 insert(const QString &table, const RowMap &map,
                         SqliteConnection *sqlitedatabase = nullptr);
    // Sets the map's columns on the rows matching "Id = ?" with `arguments` (the row's Id)
    // bound; returns the number of rows changed.
    static int update(const QString &table, const RowMap &map, const QVariantList &arguments,
                      SqliteConnection *sqlitedatabase = nullptr);
    // Runs every statement of `sql` as given, without arguments; always -1.
    static int execute(const QString &sql);
    static bool vacuum();
    static bool reindex();

    // Deletes the rows matching `expression` (every row when empty) and returns their number.
    // Emptying a whole table also resets its AUTOINCREMENT counter, so the next key is 1.
    static int deleteAsync(const QString &table, const QString &expression = {},
                           const QVariantList &arguments = {});
    // Soft deletion of row `id`: Deleted, DeletedDate and ModDate set in one statement, dates
    // from the database clock (local time). True also when no row has that id or `id` is -1
    // (nothing is run); false when SQLite fails.
    static bool deleteByTagAsync(const QString &table, qint64 id);
    // The same statement for a caller that handles the failure (inside its transaction, for
    // instance): throws SqlError.
    static void softDelete(const QString &table, qint64 id);

    static qint64 getRowsCountAsync(const QString &table, const QString &expression = {},
                                    const QVariantList &arguments = {});
    // Inserts a blank row (dates now, a new GUID, not deleted); its key, or -1.
    static qint64 insertRowAsync(const QString &table);
    static qint64 getLastIdAsync(const QString &table);
    static qint64 getIdAsync(const QString &table, const QString &where,
                             const QVariantList &arguments = {});
    // The text form of column "Value" of row `id` (the first row when `id` is -1); "" when
    // there is no row or on any error; "null" when the row has no such value.
    static QString getDataAsync(const QString &table, qint64 id);

    static QStringList tableListAsync(SqliteConnection *sqlitedatabase = nullptr);
    // Case-insensitive: "customer" finds CUSTOMER.
    static bool tableExistAsync(const QString &table, SqliteConnection *sqlitedatabase = nullptr);
    static QStringList columnsListAsync(const QString &table);
    static bool columnExistAsync(const QString &table, const QString &column);

    // Normalises a value read as text according to `kind` ("date", "int", "string",
    // "double", "bool", compared upper-cased); other kinds keep the text.
    static QString checkMapValue(const QString &text, const QString &kind = {});
    // yyyy-MM-dd HH:mm:ss.zzz in the date's own time zone; "" for an invalid date.
    static QString dateTimeToSqliteString(const QDateTime &date);

private:
    static qint64 readOne(const QString &sql, const QVariantList &arguments, qint64 fallback);
};
