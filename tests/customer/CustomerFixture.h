#pragma once

#include "app/data/customer/CustomerModel.h"
#include "common/core/sql/RowMap.h"
#include "common/core/sql/SqliteConnection.h"

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// A fresh own database file in a temporary folder, opened as the main database with the
// business tables (CUSTOMER with AtpRegistrationDate). No current user file. Everything is
// reset afterwards.
class CustomerFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A customer with every text set, accents and quotes included, dates fixed.
    static CustomerModel sample();
    static QDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                        int msec = 0);

    // Inserts `model` through the store and returns its Id.
    qint64 store(const CustomerModel &model);
    // The CUSTOMER row as stored, every column; an empty map when there is none.
    RowMap storedRow(qint64 id);
    qint64 customerCount();

    QTemporaryDir dir;
    std::shared_ptr<SqliteConnection> db;
};
