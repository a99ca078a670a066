#include "common/core/database/StoreSchema.h"

#include "common/core/database/StoreTables.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteTransaction.h"
#include "common/core/sql/sqlite.h"
#include "common/core/storage/StartupTrace.h"
#include "common/core/values/Guid.h"

#include <optional>
#include <utility>

namespace {

using Column = std::pair<const char *, const char *>; // name, declaration

// Columns every store row starts with; a value row has its ids between IdKey and the dates.
constexpr Column idColumn{"Id", "INTEGER PRIMARY KEY AUTOINCREMENT"};
constexpr Column idKeyColumn{"IdKey", "TEXT"};
constexpr Column rowDates[] = {
    {"AddDate", "DATETIME"},
    {"ModDate", "DATETIME"},
    {"Deleted", "BOOLEAN"},
    {"DeletedDate", "DATETIME"},
};
constexpr Column valueIds[] = {
    {"IdFile", "INTEGER"},
    {"IdRef", "INTEGER"},
    {"IdClass", "INTEGER"},
    {"IdAttribute", "INTEGER"},
};

// The value tables differ only in their name and the declaration of Value.
struct StoreValueTable
{
    const char *name;
    const char *valueDeclaration;
};
constexpr StoreValueTable valueTables[] = {
    {StoreTables::valBinary, "BINARY"},
    {StoreTables::valBoolean, "BOOLEAN"},
    {StoreTables::valDatetime, "DATETIME"},
    {StoreTables::valFloat, "FLOAT DEFAULT 0"},
    {StoreTables::valInteger, "INTEGER DEFAULT 0"},
    {StoreTables::valMemo, "MEMO"},
    {StoreTables::valString, "TEXT"},
    {StoreTables::valColor, "TEXT"},
};

QString createTable(const QString &table, const QList<Column> &columns)
{
    QStringList parts;
    for (const auto &[name, declaration] : columns)
        parts.append(u'[' + QString::fromLatin1(name) + QStringLiteral("] ") +
                     QString::fromLatin1(declaration));
    return QStringLiteral("CREATE TABLE[") + table + QStringLiteral("](") +
           parts.join(QStringLiteral(", ")) + u')';
}

QList<Column> objectColumns(std::initializer_list<Column> own)
{
    QList<Column> columns{idColumn, idKeyColumn};
    columns.append(QList<Column>(std::begin(rowDates), std::end(rowDates)));
    columns.append(QList<Column>(own));
    return columns;
}

QList<StoreTable> buildTables()
{
    QList<StoreTable> tables;
    tables.append({QString::fromLatin1(StoreTables::objectAttribute),
                   createTable(QString::fromLatin1(StoreTables::objectAttribute),
                               objectColumns({{"Name", "TEXT"}, {"TypeOfValue", "INTEGER"}})),
                   {"IdKey", "Deleted", "DeletedDate", "Name", "TypeOfValue"},
                   StartupTrace::objectAttribute});
    tables.append({QString::fromLatin1(StoreTables::objectClass),
                   createTable(QString::fromLatin1(StoreTables::objectClass),
                               objectColumns({{"Name", "TEXT"}})),
                   {"IdKey", "Deleted", "DeletedDate", "Name"},
                   StartupTrace::objectClass});
    for (const StoreValueTable &value : valueTables) {
        QList<Column> columns{idColumn, idKeyColumn};
        columns.append(QList<Column>(std::begin(valueIds), std::end(valueIds)));
        columns.append(QList<Column>(std::begin(rowDates), std::end(rowDates)));
        columns.append(Column{"Value", value.valueDeclaration});
        const QString name = QString::fromLatin1(value.name);
        tables.append({name,
                       createTable(name, columns),
                       {"IdKey", "Deleted", "DeletedDate", "IdFile", "IdRef", "IdClass",
                        "IdAttribute", "Value"}});
    }
    return tables;
}

void createTableWithIndexes(SqliteConnection &connection, const StoreTable &table)
{
    connection.execute(table.createStatement);
    for (const QString &column : table.indexedColumns)
        connection.execute(StoreSchema::createIndexStatement(table.name, column));
}

void createDatabaseInfo(SqliteConnection &connection)
{
    connection.execute(
        QStringLiteral("CREATE TABLE [DATABASEINFO] ([Id] INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "[AddDate] DATETIME, [ModDate] DATETIME, [Version] FLOAT, [GUID] TEXT)"));
    connection.execute(
        QStringLiteral("CREATE INDEX [DATABASEINFO_GUID] ON [DATABASEINFO] ([GUID])"));
    connection.execute(
        QStringLiteral("INSERT INTO [DATABASEINFO] ([AddDate], [ModDate], [Version], "
                       "[GUID]) VALUES(datetime('now','localtime'), "
                       "datetime('now','localtime'), 1, ?)"),
        {Guid::get()});
}

} // namespace

const QList<StoreTable> &StoreSchema::storeTables()
{
    static const QList<StoreTable> tables = buildTables();
    return tables;
}

QString StoreSchema::createIndexStatement(const QString &table, const QString &column)
{
    return QStringLiteral("CREATE INDEX [") + table + u'_' + column + QStringLiteral("] ON [") +
           table + QStringLiteral("]([") + column + QStringLiteral("])");
}

void StoreSchema::createMissingTables(SqliteConnection &connection,
                                      const std::function<void(const char *)> &trace)
{
    // One transaction for everything that is missing: a first start commits once instead of
    // once per table, and a failure leaves the file as it was.
    std::optional<SqliteTransaction> transaction;
    const auto begin = [&] {
        if (!transaction)
            transaction.emplace(connection);
    };
    for (const StoreTable &table : storeTables()) {
        if (table.traceKey && trace)
            trace(table.traceKey);
        if (!sqlite::tableExistAsync(table.name, &connection)) {
            begin();
            createTableWithIndexes(connection, table);
        }
    }
    if (!sqlite::tableExistAsync(QString::fromLatin1(StoreTables::databaseInfo), &connection)) {
        begin();
        createDatabaseInfo(connection);
    }
    if (transaction)
        transaction->commit();
}
