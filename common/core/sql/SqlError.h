#pragma once

#include <QString>

#include <stdexcept>

// The failure of an SQL operation of the SQLite layer or of the record framework.
// Carries the SQLite result code (extended when SQLite gives one), SQLite's message and the
// statement text. Bound values are never part of it, so it may be shown or logged as is.
class SqlError : public std::runtime_error
{
public:
    SqlError(int code, const QString &message, const QString &statement = {});

    // The extended result code (SQLITE_CONSTRAINT_UNIQUE, ...).
    int code() const { return _code; }
    // The primary result code (SQLITE_CONSTRAINT, SQLITE_BUSY, ...).
    int primaryCode() const { return _code & 0xff; }
    const QString &message() const { return _message; }
    const QString &statement() const { return _statement; }

private:
    int _code;
    QString _message;
    QString _statement;
};
