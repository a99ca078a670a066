#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

// What the accounting program or a disk can do to its file while the application runs, made
// for real on the file: its lock held by another connection, a page of a table damaged, another
// file renamed over it.

// Holds the accounting program's write lock (BEGIN EXCLUSIVE on a connection of its own) from
// construction until release() or destruction: every other connection waits for it, then gets
// SQLITE_BUSY. Taking it waits (up to 10 s) for a read still running.
class AccountingFileLock
{
public:
    explicit AccountingFileLock(const QString &path);
    ~AccountingFileLock();
    AccountingFileLock(const AccountingFileLock &) = delete;
    AccountingFileLock &operator=(const AccountingFileLock &) = delete;

    bool held() const { return _held; }
    void release();

private:
    sqlite3 *_db = nullptr;
    bool _held = false;
};

// Overwrites the first page of `table` (its b-tree's root) with bytes SQLite cannot read, as a
// bad sector would: the schema stays readable, every read of that table fails with
// SQLITE_CORRUPT. The file must not be open elsewhere for writing.
void damageTable(const QString &path, const QString &table);

// Puts the file at `from` at `to`, renamed over the file there as an accounting program that
// saves by writing a new file and renaming it over its own does: the file that was at `to`
// goes, whoever holds it open. Throws when the system refuses.
void renameOver(const QString &from, const QString &to);

// The bytes of the file at `path`; empty when it cannot be read.
QByteArray accountingFileBytes(const QString &path);
