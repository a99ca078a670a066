#pragma once

#include "common/core/sql/RowMap.h"
#include "tests/support/TempCurrentDir.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// Each test runs in a fresh temporary current folder (the data root), with the preference
// store in "<current>/support", and starts with the main database opened there by
// sqlite::databaseInitialise. Afterwards the main database is unset again.
class AttributesTest : public ::testing::Test
{
protected:
    AttributesTest();
    ~AttributesTest() override;

    // Runs databaseInitialise as start-up does.
    static void start();
    // The database file's path.
    static QString databaseFile();

    // Every row `sql` gives on the main database, with `arguments` bound.
    static QList<RowMap> rows(const QString &sql, const QVariantList &arguments = {});
    // The first column of the first row; null when there is none.
    static QVariant scalar(const QString &sql, const QVariantList &arguments = {});
    static qint64 count(const QString &table);
    static void exec(const QString &sql, const QVariantList &arguments = {});

    TempCurrentDir current;
};
