#pragma once

#include "tests/support/TempCurrentDir.h"
#include "tests/support/accounting/AccountingDbBuilder.h"
#include "tests/support/accounting/AccountingFileLink.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// Each test runs in a fresh temporary current folder with its own preference file (under
// "<current>/support") and an accounting file "<current>/compta.db" made by the fixture
// builder. The accounting link starts not connected, with its default location pointing to a
// file that does not exist; everything is reset afterwards.
class AccountingTest : public ::testing::Test
{
protected:
    AccountingTest();
    ~AccountingTest() override;

    // Links the accounting file as the user's choice does (checked on the worker, path
    // remembered).
    void connect();
    // A connection of the test's own to the linked file, for reading or writing it directly
    // (the link holds none).
    static std::shared_ptr<SqliteConnection> linkedFile()
    {
        return AccountingFileLink::openLinked();
    }
    // The start-up's link (QuarvoCompta::connectAsync), awaited; whether it is connected.
    static bool startUp();
    // A refresh's check of the link (QuarvoCompta::checkConnectAsync), awaited; whether the
    // link is then connected.
    static bool checkedAgain();
    // The file's row as stored, every column with its storage class.
    QStringList snapshot(const QString &table, qint64 id) { return db.rowSnapshot(table, id); }
    QString path(const QString &name) const { return current.filePath(name); }

    TempCurrentDir current;
    QString accountingPath;
    AccountingDbBuilder db;
};
