#pragma once

#include <QString>
#include <QStringList>

class SqliteConnection;

// Whether an SQLite file is an accounting file this application can read: every table that
// the accounting families read is there as a plain table (not a view, which could compute
// anything, nor a virtual table), with every column that they read, and every statement they
// run on it prepares. The tables and columns come from the families themselves: the tables
// named in their statements, the stored columns of their column tables, and the columns that
// preparing their statements needs. Only the schema is read: no statement is run.
namespace QuarvoComptaFileCheck {

// The statements the accounting families run on the file (their texts; values aside): the
// default lists, the whole-table reads of the backups and relinks, the id and GUID lists and
// the writes of the URSSAF columns.
QStringList statements();
// The tables named in `statements()`, upper-cased, each once, in order of first mention.
QStringList tables();

// Why a file is not the accounting file, told twice: for the diagnostic output, and for the
// user, in French ("la table CUSTOMER n'y est pas"). Both empty when it is one.
struct Problem
{
    QString diagnostic;
    QString forUser;

    bool none() const { return diagnostic.isEmpty(); }
};

// Why the database of `connection` cannot be the accounting file: the first table missing or
// not a plain table, the first column missing, or the first statement that SQLite cannot
// prepare; none when it can be. Throws SqlError when the file cannot be read at all (not a
// database, locked by another program past the busy timeout).
Problem check(SqliteConnection &connection, const QStringList &texts);
// check() against statements(), its diagnostic text.
QString problem(SqliteConnection &connection);
// The same against `texts` (statements() made beforehand, on the interface thread).
QString problem(SqliteConnection &connection, const QStringList &texts);

} // namespace QuarvoComptaFileCheck
