#pragma once

#include <QString>
#include <QStringList>

// Whole rows of the accounting file, read apart from the application (own read-only
// connection), to show what a step changed in them and that nothing else moved.
namespace AccountingRows {

// Every column of the row `id` of `table`, in table order, as "Name=<storage class>:<value>"
// (reals with 17 digits, blobs in hex); empty when there is no such row.
QStringList read(const QString &file, const QString &table, qint64 id);

// The columns whose stored value differs between two readings of one row.
QStringList changedColumns(const QStringList &before, const QStringList &after);

// The stored value of `column` in a reading ("" when absent).
QString valueOf(const QStringList &row, const QString &column);

// Writes a consistent copy of the accounting file to `copy` (which must not exist), also while
// the application holds it open.
bool copyFile(const QString &file, const QString &copy);

} // namespace AccountingRows
