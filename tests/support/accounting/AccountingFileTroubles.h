#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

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

// Makes the accounting file at `path` another provider's: every company of it (one made when
// it has none) becomes "Aide Plus", NOVA number "SAP 912 345 678".
void makeAnotherProvidersFile(const QString &path);

// Overwrites the file at `path` with bytes that are no SQLite database (another program's file,
// a save cut short). Throws AccountingFixtureError when it cannot be written.
void overwriteWithNoDatabase(const QString &path);

// A file put in place of the linked one, made from a copy of it by `change`.
struct AccountingFileReplacement
{
    const char *name;
    std::function<void(const QString &)> change;
    // What stops every act on it: the file is damaged (else it is another provider's).
    bool damaged = false;
};
// The files put in its place that nothing may be posted from or written into: another
// provider's file, a copy whose companies cannot be read, a file that is no database.
std::vector<AccountingFileReplacement> refusedReplacements();

// The linked accounting file and a copy of it as it was, for tests that put other files in its
// place as an accounting program that saves by writing a new file does.
class ReplacedAccountingFile
{
public:
    // Keeps a copy of the file at `linked` as it is now, beside it.
    explicit ReplacedAccountingFile(const QString &linked);

    // A copy of the file as it was, named `name` beside it and changed by `change`, renamed
    // over the linked file. Throws AccountingFixtureError.
    void replace(const QString &name,
                 const std::function<void(const QString &)> &change = {}) const;

private:
    QString besideIt(const QString &name) const;

    QString _linked;
    QString _original;
};
