#pragma once

#include "common/core/sql/RowMap.h"
#include "tests/support/TempCurrentDir.h"
#include "tests/support/accounting/AccountingDbBuilder.h"

#include <QByteArray>
#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// A fresh installation in a temporary current folder: the data folders and the own database
// made as start-up makes them (attribute store, business tables), the per-user folder inside
// the temporary folder, and an accounting file "rozurorad.db" beside it, opened as the
// accounting link once openAccounting() ran. Everything is reset afterwards.
class BackupTest : public ::testing::Test
{
protected:
    BackupTest();
    ~BackupTest() override;

    // Closes the builder and makes its file the linked one (read by the accounting worker).
    void openAccounting();
    // The own database file's path.
    static QString ownDatabaseFile();

    // Runs one statement on the own database.
    static void exec(const QString &sql, const QVariantList &arguments = {});
    static QVariant scalar(const QString &sql, const QVariantList &arguments = {});
    static qint64 count(const QString &table);
    // Every row of `table` by Id, values with their storage class.
    static QStringList snapshot(const QString &table);
    // Every row of every table of the own database (the AUTOINCREMENT counters of
    // sqlite_sequence included) and its user_version: what a restore that does not end must
    // leave exactly as it found it.
    static QStringList everyTable();
    // The bytes of a file; empty when it cannot be read.
    static QByteArray fileBytes(const QString &path);
    static QDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                        int msec = 0);
    // `text` with each date that `dates` captures as "date" (yyyy-MM-dd HH:mm:ss.zzz) and that
    // lies between `since` and now replaced by "<now>": dates the code wrote while it ran.
    static QString withNowDates(const QString &text, const QRegularExpression &dates,
                                const QDateTime &since);

    TempCurrentDir current;
    std::unique_ptr<AccountingDbBuilder> accounting;
    QString accountingPath;
};
