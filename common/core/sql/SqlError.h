#pragma once

#include <QString>

#include <stdexcept>

// The failure of an SQL operation of the SQLite layer or of the record framework.
// Carries the SQLite result code (extended when SQLite gives one), SQLite's message and the
// statement text. Bound values are never part of it, so it may be shown or logged as is.
class SqlError : public std::runtime_error
{
public:
    SqlError(int code, const QString &message, const QString &statement = {},
             const QString &file = {});

    // The extended result code (SQLITE_CONSTRAINT_UNIQUE, ...).
    int code() const { return _code; }
    // The primary result code (SQLITE_CONSTRAINT, SQLITE_BUSY, ...).
    int primaryCode() const { return _code & 0xff; }
    const QString &message() const { return _message; }
    const QString &statement() const { return _statement; }
    // The database file of the connection that failed, when known.
    const QString &file() const { return _file; }

private:
    int _code;
    QString _message;
    QString _statement;
    QString _file;
};

// A write refused because the connection's writes are held for another piece of work (a
// restore between two of its steps, SqliteConnection::holdWrites): nothing was written.
// `reason` is the French text for the user. Its code is SQLITE_BUSY: the file is in use.
class WritesHeldError : public SqlError
{
public:
    WritesHeldError(const QString &reason, const QString &statement, const QString &file);

    const QString &reason() const { return _reason; }

private:
    QString _reason;
};
