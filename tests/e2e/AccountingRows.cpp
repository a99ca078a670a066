/*
 * Turns a row of an SQLite file into a list of strings, one per column, compares two such lists
 * and copies the whole file. read() and copyFile() each open a read-only connection for the length
 * of the call, while changedColumns() and valueOf() work on lists from read() and touch no
 * database. Errors are not told apart: a failed open or prepare gives an empty list, just like a
 * missing row, or false from copyFile().
 */
#include "tests/e2e/AccountingRows.h"

#include <sqlite3.h>

#include <memory>

namespace {

// Lets unique_ptr close the connection on each return. The statement's owner is declared after it
// and so destroyed first, which finalizes the statement before the close.
struct CloseDatabase
{
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
struct FinishStatement
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};

// The storage class is part of the text, so a value that turns from integer 1 into text "1" shows
// as a change.
QString columnText(sqlite3_stmt *row, int i)
{
    switch (sqlite3_column_type(row, i)) {
    case SQLITE_INTEGER:
        return QStringLiteral("integer:%1").arg(sqlite3_column_int64(row, i));
    case SQLITE_FLOAT:
        // 17 significant digits tell any two different doubles apart; 0.1 is written as
        // 0.10000000000000001.
        return QStringLiteral("real:") + QString::number(sqlite3_column_double(row, i), 'g', 17);
    case SQLITE_TEXT:
        return QStringLiteral("text:") +
               QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(row, i)),
                                 sqlite3_column_bytes(row, i));
    case SQLITE_BLOB:
        return QStringLiteral("blob:") +
               QString::fromLatin1(
                   QByteArray(static_cast<const char *>(sqlite3_column_blob(row, i)),
                              sqlite3_column_bytes(row, i))
                       .toHex());
    default:
        return QStringLiteral("null");
    }
}

// Cuts at the first '=', so a value that contains one does no harm: "Note=text:a=b" gives "Note".
QString nameOf(const QString &entry)
{
    return entry.section(QLatin1Char('='), 0, 0);
}

} // namespace

QStringList AccountingRows::read(const QString &file, const QString &table, qint64 id)
{
    sqlite3 *raw = nullptr;
    const int opened =
        sqlite3_open_v2(file.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Owned before the result is checked, because SQLite usually hands out a handle even when
    // opening fails, and it has to be closed.
    std::unique_ptr<sqlite3, CloseDatabase> db(raw);
    if (opened != SQLITE_OK)
        return {};
    // Waits up to 5 seconds for a lock held by another connection instead of failing at once.
    sqlite3_busy_timeout(db.get(), 5000);
    // The table name comes from the test itself, never from a file.
    const QByteArray sql = QStringLiteral("SELECT * FROM [%1] WHERE [Id] = ?").arg(table).toUtf8();
    sqlite3_stmt *prepared = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql.constData(), -1, &prepared, nullptr) != SQLITE_OK)
        return {};
    std::unique_ptr<sqlite3_stmt, FinishStatement> statement(prepared);
    sqlite3_bind_int64(statement.get(), 1, id);
    QStringList columns;
    if (sqlite3_step(statement.get()) != SQLITE_ROW)
        return columns;
    for (int i = 0; i < sqlite3_column_count(statement.get()); ++i) {
        columns << QString::fromUtf8(sqlite3_column_name(statement.get(), i)) + QLatin1Char('=') +
                       columnText(statement.get(), i);
    }
    return columns;
}

// Compares by position, so both readings must list the same columns in the same order.
QStringList AccountingRows::changedColumns(const QStringList &before, const QStringList &after)
{
    QStringList changed;
    for (qsizetype i = 0; i < std::max(before.size(), after.size()); ++i) {
        // value() gives an empty string past the end, so a column present in one reading only
        // counts as changed and is named from the side that has it.
        const QString was = before.value(i);
        const QString now = after.value(i);
        if (was != now)
            changed << nameOf(now.isEmpty() ? was : now);
    }
    return changed;
}

QString AccountingRows::valueOf(const QStringList &row, const QString &column)
{
    // The '=' keeps "Id" from matching "IdCustomer=integer:5". What is returned keeps its class,
    // as in "integer:5".
    const QString prefix = column + QLatin1Char('=');
    for (const QString &entry : row) {
        if (entry.startsWith(prefix))
            return entry.mid(prefix.size());
    }
    return {};
}

bool AccountingRows::copyFile(const QString &file, const QString &copy)
{
    sqlite3 *raw = nullptr;
    const int opened =
        sqlite3_open_v2(file.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, CloseDatabase> db(raw);
    if (opened != SQLITE_OK)
        return false;
    sqlite3_busy_timeout(db.get(), 5000);
    sqlite3_stmt *prepared = nullptr;
    if (sqlite3_prepare_v2(db.get(), "VACUUM INTO ?", -1, &prepared, nullptr) != SQLITE_OK)
        return false;
    std::unique_ptr<sqlite3_stmt, FinishStatement> statement(prepared);
    const QByteArray target = copy.toUtf8();
    sqlite3_bind_text(statement.get(), 1, target.constData(), int(target.size()), SQLITE_TRANSIENT);
    // The statement yields no rows, so SQLITE_DONE means the copy was written; a target that
    // already holds data makes the step fail and gives false.
    return sqlite3_step(statement.get()) == SQLITE_DONE;
}
