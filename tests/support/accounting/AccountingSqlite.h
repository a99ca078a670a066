#pragma once

// Small helpers over the sqlite3 C API shared by the fixture builder's sources (not part of
// the builder's interface).

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// One value ready to bind, converted once from a QVariant.
struct AccountingSqlValue
{
    enum class Kind { Null, Integer, Real, Text, Blob };
    Kind kind = Kind::Null;
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes;

    static AccountingSqlValue fromVariant(const QVariant &value);
    static AccountingSqlValue ofInteger(qint64 value);
    static AccountingSqlValue ofText(const QString &value);
    // The value as a QVariant again (null for Null), for the builder's own bookkeeping.
    QVariant toVariant() const;
};

struct AccountingStatementDeleter
{
    void operator()(sqlite3_stmt *statement) const;
};
using AccountingStatement = std::unique_ptr<sqlite3_stmt, AccountingStatementDeleter>;

// Throws AccountingFixtureError with `operation` and SQLite's last message on `db`.
[[noreturn]] void accountingThrowSqlite(sqlite3 *db, const QString &operation);

// Prepares exactly one statement; throws when SQLite fails or when text follows it.
AccountingStatement accountingPrepare(sqlite3 *db, const QString &sql);
// Binds `value` at the 1-based `index`; texts and blobs are copied by SQLite.
void accountingBind(sqlite3 *db, sqlite3_stmt *statement, int index,
                    const AccountingSqlValue &value);
// Runs statements without values (schema, pragmas, transaction control).
void accountingExec(sqlite3 *db, const QString &sql);
