#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Statement texts built from names that the program supplies, and text forms of values.
// Values never enter these texts: every statement built here takes them as "?" placeholders.
namespace SqlText {

// What SQLite does when a statement breaks a constraint.
enum class Conflict {
    abort,    // SQLite's default: undo the statement, keep the transaction
    rollback, // undo the whole transaction
};

// A column or table name as an identifier: "[name]"; a name that is already bracketed or
// quoted is kept; a name holding "]" is quoted with backticks.
QString quoteIdentifier(const QString &name);

// "INSERT INTO [table] ([a], [b]) VALUES(?, ?)", or "... DEFAULT VALUES" without columns.
QString insertStatement(const QString &table, const QStringList &columns,
                        Conflict conflict = Conflict::abort);
// "UPDATE [table] SET [a] = ?, [b] = ? WHERE " and `condition`.
QString updateStatement(const QString &table, const QStringList &columns, const QString &condition,
                        Conflict conflict = Conflict::abort);

// A list of ids of any length as one bound value: "<column> NOT IN (SELECT value FROM
// json_each(?))" (or IN) takes idList(ids), the JSON array text "[3,5,8]", as its one value.
// SQLite limits the size of an expression, so a condition per id fails past about a thousand.
QString inIdList(const QString &column, bool in = true);
QString notInIdList(const QString &column);
QString idList(const QList<qint64> &ids);

// The text form of a value read from SQLite or a row map: "null" for none, "true"/"false",
// integers in decimal, reals as doubleText, texts as they are, blobs as "[1, 2, 3]".
QString valueText(const QVariant &value);

// The shortest text that reads back as the same double, always with a decimal point or an
// exponent: 1 gives "1.0", 0.1 "0.1", 1e21 "1e+21", 1e-7 "1e-7"; "NaN", "Infinity".
QString doubleText(double value);

} // namespace SqlText
