#include "common/core/sql/sqlite.h"

#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqlText.h"
#include "common/core/sql/SqliteStatement.h"
#include "common/core/values/DataUtils.h"
#include "common/core/values/Guid.h"

#include <QDebug>

#include <sqlite3.h>

SqliteConnection &sqlite::connection(SqliteConnection *sqlitedatabase)
{
    if (sqlitedatabase)
        return *sqlitedatabase;
    if (!database)
        throw SqlError(SQLITE_MISUSE, QStringLiteral("the main database is not open"));
    return *database;
}

qint64 sqlite::insert(const QString &table, const RowMap &map, SqliteConnection *sqlitedatabase)
{
    SqliteConnection &db = connection(sqlitedatabase);
    db.execute(SqlText::insertStatement(table, map.names()), map.values());
    return db.lastInsertRowId();
}

int sqlite::update(const QString &table, const RowMap &map, const QVariantList &arguments,
                   SqliteConnection *sqlitedatabase)
{
    const QString sql = SqlText::updateStatement(table, map.names(), QStringLiteral("Id = ?"));
    if (map.isEmpty())
        throw SqlError(SQLITE_MISUSE, QStringLiteral("an update needs at least one column"), sql);
    return connection(sqlitedatabase).execute(sql, map.values() + arguments);
}

int sqlite::execute(const QString &sql)
{
    connection().executeScript(sql);
    return -1;
}

bool sqlite::vacuum()
{
    connection().executeScript(QStringLiteral("VACUUM;"));
    return true;
}

bool sqlite::reindex()
{
    connection().executeScript(QStringLiteral("REINDEX;"));
    return true;
}

int sqlite::deleteAsync(const QString &table, const QString &expression,
                        const QVariantList &arguments)
{
    SqliteConnection &db = connection();
    QString sql = QStringLiteral("DELETE FROM ") + table + u' ';
    if (!expression.isEmpty())
        sql += QStringLiteral(" WHERE ") + expression;
    const int deleted = db.execute(sql, arguments);
    // SQLite keeps AUTOINCREMENT counters in sqlite_sequence, which exists only once such a
    // table was created; it stores the name as declared.
    if (expression.isEmpty() && tableExistAsync(QStringLiteral("sqlite_sequence"), &db))
        db.execute(QStringLiteral("UPDATE SQLITE_SEQUENCE SET SEQ=0 WHERE NAME=? COLLATE NOCASE"),
                   {table});
    return deleted;
}

bool sqlite::deleteByTagAsync(const QString &table, qint64 id)
{
    if (id == -1)
        return true;
    try {
        softDelete(table, id);
        return true;
    } catch (const SqlError &error) {
        qWarning().noquote() << "sqlite.deleteByTagAsync() => ERROR:" << error.what();
        return false;
    }
}

void sqlite::softDelete(const QString &table, qint64 id)
{
    connection().execute(QStringLiteral("UPDATE [") + table +
                             QStringLiteral("] SET [Deleted]=1, "
                                            "[DeletedDate]=datetime('now','localtime'), "
                                            "[ModDate]=datetime('now','localtime') "
                                            "WHERE Id = ?"),
                         {id});
}

qint64 sqlite::readOne(const QString &sql, const QVariantList &arguments, qint64 fallback)
{
    const QList<RowMap> rows = connection().query(sql, arguments);
    if (rows.isEmpty() || rows.first().isEmpty() || rows.first().valueAt(0).isNull())
        return fallback;
    return DataUtils::checkInt(rows.first().valueAt(0), fallback);
}

qint64 sqlite::getRowsCountAsync(const QString &table, const QString &expression,
                                 const QVariantList &arguments)
{
    if (table.isEmpty())
        return 0;
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table;
    if (!expression.isEmpty())
        sql += QStringLiteral(" WHERE ") + expression;
    return readOne(sql, arguments, 0);
}

qint64 sqlite::insertRowAsync(const QString &table)
{
    SqliteConnection &db = connection();
    db.execute(QStringLiteral("INSERT INTO ") + table +
                   QStringLiteral(" (AddDate, ModDate, IdKey, Deleted) "
                                  "VALUES(datetime('now','localtime'), "
                                  "datetime('now','localtime'), ?, 0)"),
               {Guid::get()});
    const qint64 id = db.lastInsertRowId();
    return id < 1 ? -1 : id;
}

qint64 sqlite::getLastIdAsync(const QString &table)
{
    return readOne(QStringLiteral("SELECT MAX([Id]) FROM ") + table, {}, -1);
}

qint64 sqlite::getIdAsync(const QString &table, const QString &where, const QVariantList &arguments)
{
    QString sql = QStringLiteral("SELECT [Id] FROM ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return readOne(sql, arguments, -1);
}

QString sqlite::getDataAsync(const QString &table, qint64 id)
{
    try {
        QString sql = QStringLiteral("SELECT * FROM [") + table + u']';
        QVariantList arguments;
        if (id != -1) {
            sql += QStringLiteral(" WHERE [Id] = ?");
            arguments.append(id);
        }
        SqliteStatement statement(connection(), sql);
        statement.bindAll(arguments);
        if (!statement.step())
            return {};
        return SqlText::valueText(statement.row().value(u"Value"));
    } catch (const SqlError &error) {
        qWarning().noquote() << "sqlite.getDataAsync() => ERROR:" << error.what();
        return {};
    }
}

QStringList sqlite::tableListAsync(SqliteConnection *sqlitedatabase)
{
    QStringList names;
    const QList<RowMap> rows = connection(sqlitedatabase)
                                   .query(QStringLiteral("SELECT name FROM sqlite_master "
                                                         "WHERE type='table' ORDER BY name"));
    for (const RowMap &row : rows)
        names.append(row.valueAt(0).toString());
    return names;
}

bool sqlite::tableExistAsync(const QString &table, SqliteConnection *sqlitedatabase)
{
    const QString wanted = table.toUpper();
    const QStringList names = tableListAsync(sqlitedatabase);
    return std::any_of(names.cbegin(), names.cend(),
                       [&](const QString &name) { return name.toUpper() == wanted; });
}

QStringList sqlite::columnsListAsync(const QString &table)
{
    QStringList names;
    const QList<RowMap> rows =
        connection().query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    for (const RowMap &row : rows)
        names.append(row.valueAt(0).toString());
    return names;
}

bool sqlite::columnExistAsync(const QString &table, const QString &column)
{
    const QString wanted = column.toUpper();
    const QStringList names = columnsListAsync(table);
    return std::any_of(names.cbegin(), names.cend(),
                       [&](const QString &name) { return name.toUpper() == wanted; });
}
