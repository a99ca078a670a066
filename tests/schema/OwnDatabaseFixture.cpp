#include "tests/schema/OwnDatabaseFixture.h"

#include "common/core/sql/SqlText.h"
#include "common/core/sql/sqlite.h"

void OwnDatabaseFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath(QStringLiteral("quarvo.db"));
    db = SqliteConnection::open(path);
    sqlite::database = db;
}

void OwnDatabaseFixture::TearDown()
{
    sqlite::database.reset();
    db.reset();
}

void OwnDatabaseFixture::reopen()
{
    sqlite::database.reset();
    db.reset();
    db = SqliteConnection::open(path);
    sqlite::database = db;
}

QStringList OwnDatabaseFixture::columnsOf(const QString &table)
{
    QStringList columns;
    for (const RowMap &row : db->query(QStringLiteral("SELECT name, type, pk, [notnull], "
                                                      "dflt_value FROM pragma_table_info(?) "
                                                      "ORDER BY cid"),
                                       {table})) {
        QString column = row.value(u"name").toString() + u' ' + row.value(u"type").toString();
        if (row.value(u"pk").toInt() != 0)
            column += QStringLiteral(" PRIMARY KEY");
        if (row.value(u"notnull").toInt() != 0)
            column += QStringLiteral(" NOT NULL");
        if (!row.value(u"dflt_value").isNull())
            column += QStringLiteral(" DEFAULT ") + row.value(u"dflt_value").toString();
        columns.append(column);
    }
    return columns;
}

QStringList OwnDatabaseFixture::indexesOf(const QString &table)
{
    QStringList indexes;
    const QList<RowMap> rows =
        db->query(QStringLiteral("SELECT m.name, l.[unique] FROM sqlite_master m "
                                 "JOIN pragma_index_list(?) l ON l.name = m.name "
                                 "WHERE m.type = 'index' AND m.name NOT LIKE 'sqlite_autoindex%' "
                                 "ORDER BY m.rowid"),
                  {table});
    for (const RowMap &row : rows) {
        const QString name = row.value(u"name").toString();
        QStringList columns;
        for (const RowMap &column : db->query(
                 QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {name}))
            columns.append(column.value(u"name").toString());
        QString text = name + u'(' + columns.join(QStringLiteral(", ")) + u')';
        if (row.value(u"unique").toInt() != 0)
            text += QStringLiteral(" UNIQUE");
        indexes.append(text);
    }
    return indexes;
}

QString OwnDatabaseFixture::createTextOf(const QString &table)
{
    const QList<RowMap> rows = db->query(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {table});
    return rows.isEmpty() ? QString() : rows.first().value(u"sql").toString();
}

QStringList OwnDatabaseFixture::schemaSnapshot()
{
    QStringList entries;
    for (const RowMap &row :
         db->query(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name")))
        entries.append(SqlText::valueText(row.value(u"type")) + u' ' +
                       SqlText::valueText(row.value(u"name")) + QStringLiteral(": ") +
                       SqlText::valueText(row.value(u"sql")));
    return entries;
}

QStringList OwnDatabaseFixture::contentSnapshot()
{
    QStringList lines;
    for (const QString &table : sqlite::tableListAsync()) {
        const QString sql = QStringLiteral("SELECT * FROM ") + SqlText::quoteIdentifier(table) +
                            QStringLiteral(" ORDER BY rowid");
        for (const RowMap &row : db->query(sql))
            lines.append(table + QStringLiteral(": ") +
                         QString::fromStdString(row.toJson().dump()));
    }
    return lines;
}

qint64 OwnDatabaseFixture::rowCount(const QString &table)
{
    return db->query(QStringLiteral("SELECT COUNT(*) AS n FROM ") + SqlText::quoteIdentifier(table))
        .first()
        .value(u"n")
        .toLongLong();
}

void OwnDatabaseFixture::createAttributeStoreTables()
{
    db->executeScript(QStringLiteral(
        "CREATE TABLE [DATABASEINFO] ([Id] INTEGER PRIMARY KEY AUTOINCREMENT, [Version] TEXT);"
        "CREATE TABLE [OBJECT_CLASS] ([Id] INTEGER PRIMARY KEY AUTOINCREMENT, [Name] TEXT);"
        "CREATE TABLE [OBJECT_ATTRIBUTE] ([Id] INTEGER PRIMARY KEY AUTOINCREMENT, "
        "[IdClass] INTEGER, [Name] TEXT);"));
    for (const char *kind :
         {"INTEGER", "FLOAT", "BOOLEAN", "STRING", "DATETIME", "BINARY", "COLOR", "MEMO"}) {
        db->execute(QStringLiteral("CREATE TABLE [OBJECT_VAL_%1] ([Id] INTEGER PRIMARY KEY "
                                   "AUTOINCREMENT, [IdAttribute] INTEGER, [Value])")
                        .arg(QLatin1String(kind)));
    }
}
