#pragma once

#include "common/core/sql/SqliteConnection.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A fresh SQLite file in a temporary folder, opened as the main database (sqlite::database)
// and closed again afterwards. Readers of what the file holds, written independently of the
// schema code so that they check it.
class OwnDatabaseFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Closes the file and opens it again, as a new run of the program would.
    void reopen();

    // The columns of `table` in order, from pragma_table_info, as "Name TYPE" followed by
    // " PRIMARY KEY", " NOT NULL" and " DEFAULT <value>" where they apply.
    QStringList columnsOf(const QString &table);
    // The indexes of `table` in creation order, as "name(column, ...)", " UNIQUE" appended
    // for unique ones; automatic indexes left out.
    QStringList indexesOf(const QString &table);
    // The CREATE statement of `table` as stored.
    QString createTextOf(const QString &table);
    // Every table and index of the file with its stored statement, by name.
    QStringList schemaSnapshot();
    // Every row of every table (sqlite_sequence included), by table then rowid.
    QStringList contentSnapshot();
    qint64 rowCount(const QString &table);
    // Creates DATABASEINFO and the attribute-store tables in a small form of their own.
    void createAttributeStoreTables();

    QTemporaryDir dir;
    QString path;
    std::shared_ptr<SqliteConnection> db;
};
