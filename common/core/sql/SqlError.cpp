/*
 * Composes the what() text once, at construction, while code, message, statement and file stay
 * readable separately.
 */
#include "common/core/sql/SqlError.h"

#include <sqlite3.h>

namespace {

std::string describe(int code, const QString &message, const QString &statement)
{
    // Message and statement each fill the last marker of their own template, so a "%1" inside them
    // stays as it is.
    QString text = QStringLiteral("SQLite error %1: %2").arg(code).arg(message);
    if (!statement.isEmpty())
        text += QStringLiteral(" (statement: %1)").arg(statement);
    return text.toStdString();
}

} // namespace

SqlError::SqlError(int code, const QString &message, const QString &statement, const QString &file)
    : std::runtime_error(describe(code, message, statement))
    , _code(code)
    , _message(message)
    , _statement(statement)
    , _file(file)
{
}

// The reason is kept apart and does not enter what().
WritesHeldError::WritesHeldError(const QString &reason, const QString &statement,
                                 const QString &file)
    : SqlError(SQLITE_BUSY, QStringLiteral("write refused while the connection's writes are held"),
               statement, file)
    , _reason(reason)
{
}
