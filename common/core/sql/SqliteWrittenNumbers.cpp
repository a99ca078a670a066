#include "common/core/sql/SqliteWrittenNumbers.h"

#include "common/core/values/WrittenNumber.h"

#include <QStringList>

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
        const WrittenNumber::Read read = WrittenNumber::read(writtenText(value, holder));
        if (read.reading == WrittenNumber::Reading::number)
            sqlite3_result_double(context, read.value);
        else
            sqlite3_result_null(context);
        return;
    }
    default:
        sqlite3_result_null(context);
    }
}

bool writtenUnreadable(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_TEXT: {
        QString holder;
        return WrittenNumber::read(writtenText(value, holder)).reading ==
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
    for (int pair = 0; pair + 1 < count; pair += 2) {
        sqlite3_value *value = arguments[pair + 1];
        if (!writtenUnreadable(value))
            continue;
        const auto *name = reinterpret_cast<const char *>(sqlite3_value_text(arguments[pair]));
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
    sqlite3_create_function_v2(db, "qvo_number", 1, flags, nullptr, &writtenNumberFunction, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "qvo_unreadable", -1, flags, nullptr, &writtenUnreadableFunction,
                               nullptr, nullptr, nullptr);
}

QString SqliteWrittenNumbers::number(const QString &column)
{
    return QStringLiteral("(CASE WHEN ") + column + QStringLiteral(" >= '' THEN qvo_number(") +
           column + QStringLiteral(") ELSE ") + column + QStringLiteral(" END)");
}

QString
SqliteWrittenNumbers::unreadable(const std::vector<std::pair<QString, QString>> &namedColumns)
{
    QStringList anyText;
    QStringList arguments;
    for (const auto &[name, column] : namedColumns) {
        anyText.append(column + QStringLiteral(" >= ''"));
        arguments.append(u'\'' + name + QStringLiteral("', ") + column);
    }
    return QStringLiteral("(CASE WHEN ") + anyText.join(QStringLiteral(" OR ")) +
           QStringLiteral(" THEN qvo_unreadable(") + arguments.join(QStringLiteral(", ")) +
           QStringLiteral(") END)");
}
