/*
 * Keeps the stored tables in step with the list given by OwnSchema and empties them on request.
 * checkTable and updateTable walk that same list: the first creates what is absent, the second
 * adds missing columns to what is there. Their errors reach the caller as exceptions, while clear
 * turns an SqlError into false. The combo-box list is held in memory, so initComboBox reloads it
 * separately.
 */
#include "app/data/schema/database.h"

#include "app/data/schema/OwnSchema.h"
#include "common/core/lists/combobox.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteTransaction.h"
#include "common/core/sql/sqlite.h"

#include <QDebug>

bool database::exist()
{
    return sqlite::tableExistAsync(QStringLiteral("CUSTOMER")) &&
           sqlite::tableExistAsync(QStringLiteral("PAYMENT_REQUEST"));
}

void database::checkTable()
{
    SqliteConnection &db = sqlite::connection();
    for (const SchemaTable &table : OwnSchema::tables()) {
        if (sqlite::tableExistAsync(table.name))
            continue;
        SqliteTransaction transaction(db);
        db.execute(table.createStatement());
        for (const QString &statement : table.indexStatements())
            db.execute(statement);
        // Runs before the commit: if it throws, the commit is not reached and the next checkTable
        // tries this table again.
        if (table.afterCreate)
            table.afterCreate();
        transaction.commit();
    }
}

void database::updateTable()
{
    SqliteConnection &db = sqlite::connection();
    for (const SchemaTable &table : OwnSchema::tables()) {
        for (const SchemaColumn &column : table.addedColumns) {
            if (!sqlite::columnExistAsync(table.name, column.name))
                db.execute(table.addColumnStatement(column));
        }
        // Comes after the columns, since an index can only name a column that exists; repeated on
        // each call.
        for (const QString &statement : table.markIndexStatements())
            db.execute(statement);
    }
}

bool database::clear()
{
    try {
        SqliteConnection &db = sqlite::connection();
        QStringList present;
        // The contains() test below is case-sensitive: a table stored as "Customer" matches only
        // an entry spelled "CUSTOMER".
        for (const QString &name : sqlite::tableListAsync())
            present.append(name.toUpper());
        {
            // All or nothing: a failure part-way must not leave requests without their
            // customer or lines without their request.
            SqliteTransaction transaction(db);
            for (const QString &table : OwnSchema::userDataTables()) {
                if (present.contains(table))
                    sqlite::deleteAsync(table);
            }
            transaction.commit();
        }
        // VACUUM cannot run inside a transaction.
        sqlite::vacuum();
        sqlite::reindex();
        return true;
    } catch (const SqlError &error) {
        qWarning().noquote() << "database.clear() => ERROR:" << error.what();
        return false;
    }
}

bool database::initComboBox()
{
    combobox::list().clear();
    return combobox::loadAsync();
}
