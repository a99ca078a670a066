#pragma once

#include "common/core/sql/RowMap.h"
#include "common/core/sql/SqliteConnection.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A fresh SQLite file in a temporary folder, made the main database, with the test family's
// tables. The main database is unset again afterwards.
class RecordsFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Inserts a group and returns its Id; its GUID is "group-<name>".
    qint64 addGroup(const QString &name);
    // Inserts a TEST_ITEM row from `map` and returns its Id.
    qint64 addItem(const RowMap &map);
    // The TEST_ITEM row `id` as stored, every column.
    RowMap storedItem(qint64 id);
    qint64 countItems();

    QTemporaryDir dir;
    std::shared_ptr<SqliteConnection> db;
};
