#include "common/core/sql/SqlError.h"

namespace {

std::string describe(int code, const QString &message, const QString &statement)
{
    QString text = QStringLiteral("SQLite error %1: %2").arg(code).arg(message);
    if (!statement.isEmpty())
        text += QStringLiteral(" (statement: %1)").arg(statement);
    return text.toStdString();
}

} // namespace

SqlError::SqlError(int code, const QString &message, const QString &statement)
    : std::runtime_error(describe(code, message, statement))
    , _code(code)
    , _message(message)
    , _statement(statement)
{
}
