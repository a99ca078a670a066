#include "common/core/sql/SqliteWrittenNumbers.h"

#include "common/core/values/WrittenNumber.h"

#include <QStringList>

#include <algorithm>

#include <sqlite3.h>

namespace {

// The text of a text value, without copying it.
QStringView writtenText(sqlite3_value *value, QString &holder)
{
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(value));
    const int size = sqlite3_value_bytes(value);
    holder = QString::fromUtf8(bytes, size);
    return holder;
}

// What qvo_number (no user data) and qvo_rate (non-null user data) read.
WrittenNumber::Kind writtenKindOf(sqlite3_context *context)
{
    return sqlite3_user_data(context) ? WrittenNumber::Kind::rate : WrittenNumber::Kind::amount;
}

void writtenNumberFunction(sqlite3_context *context, int, sqlite3_value **arguments)
{
    sqlite3_value *value = arguments[0];
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        sqlite3_result_value(context, value);
        return;
    case SQLITE_TEXT: {
        QString holder;
        const WrittenNumber::Read read =
            WrittenNumber::read(writtenText(value, holder), writtenKindOf(context));
        if (read.reading == WrittenNumber::Reading::number)
            sqlite3_result_double(context, read.value);
        else if (read.reading == WrittenNumber::Reading::blank)
            // An empty text in SQLite's arithmetic: the integer 0.
            sqlite3_result_int(context, 0);
        else
            sqlite3_result_null(context);
        return;
    }
    default:
        sqlite3_result_null(context);
    }
}

bool writtenUnreadable(sqlite3_value *value, WrittenNumber::Kind kind)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_TEXT: {
        QString holder;
        return WrittenNumber::read(writtenText(value, holder), kind).reading ==
               WrittenNumber::Reading::unreadable;
    }
    case SQLITE_BLOB:
        return true;
    default:
        return false;
    }
}

void writtenUnreadableFunction(sqlite3_context *context, int count, sqlite3_value **arguments)
{
    for (int triple = 0; triple + 2 < count; triple += 3) {
        sqlite3_value *value = arguments[triple + 2];
        const WrittenNumber::Kind kind = sqlite3_value_int(arguments[triple + 1]) == 1
                                             ? WrittenNumber::Kind::rate
                                             : WrittenNumber::Kind::amount;
        if (!writtenUnreadable(value, kind))
            continue;
        const auto *name = reinterpret_cast<const char *>(sqlite3_value_text(arguments[triple]));
        QString shown;
        if (sqlite3_value_type(value) == SQLITE_TEXT) {
            // Only the start is decoded: the value may be megabytes long.
            const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(value));
            const int size = sqlite3_value_bytes(value);
            shown =
                QString::fromUtf8(bytes, std::min(size, SqliteWrittenNumbers::shownCharacters * 4))
                    .left(SqliteWrittenNumbers::shownCharacters);
        }
        const QByteArray result =
            (QString::fromUtf8(name ? name : "") + QChar(SqliteWrittenNumbers::separator) + shown)
                .toUtf8();
        sqlite3_result_text(context, result.constData(), int(result.size()), SQLITE_TRANSIENT);
        return;
    }
    sqlite3_result_null(context);
}

} // namespace

void SqliteWrittenNumbers::install(sqlite3 *db)
{
    // Harmless (no side effect, same result for the same arguments): usable anywhere.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    // Any non-null pointer marks the rate reader; it is never read.
    static char rate = 0;
    sqlite3_create_function_v2(db, "qvo_number", 1, flags, nullptr, &writtenNumberFunction, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "qvo_rate", 1, flags, &rate, &writtenNumberFunction, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "qvo_unreadable", -1, flags, nullptr, &writtenUnreadableFunction,
                               nullptr, nullptr, nullptr);
}

QString SqliteWrittenNumbers::number(const QString &column, WrittenNumber::Kind kind)
{
    const QString function = kind == WrittenNumber::Kind::rate
                                 ? QStringLiteral(" THEN qvo_rate(")
                                 : QStringLiteral(" THEN qvo_number(");
    return QStringLiteral("(CASE WHEN ") + column + QStringLiteral(" >= ''") + function + column +
           QStringLiteral(") ELSE ") + column + QStringLiteral(" END)");
}

QString SqliteWrittenNumbers::unreadable(const std::vector<Column> &columns)
{
    QStringList anyText;
    QStringList arguments;
    for (const Column &column : columns) {
        anyText.append(column.reference + QStringLiteral(" >= ''"));
        arguments.append(u'\'' + column.name + QStringLiteral("', ") +
                         (column.kind == WrittenNumber::Kind::rate ? QStringLiteral("1, ")
                                                                   : QStringLiteral("0, ")) +
                         column.reference);
    }
    return QStringLiteral("(CASE WHEN ") + anyText.join(QStringLiteral(" OR ")) +
           QStringLiteral(" THEN qvo_unreadable(") + arguments.join(QStringLiteral(", ")) +
           QStringLiteral(") END)");
}
