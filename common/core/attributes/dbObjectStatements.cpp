#include "common/core/attributes/dbObjectStatements.h"

#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteStatement.h"
#include "common/core/sql/sqlite.h"

namespace {

dbObjectStatements &instance()
{
    static dbObjectStatements statements;
    return statements;
}

} // namespace

dbObjectStatements &dbObjectStatements::current()
{
    dbObjectStatements &statements = instance();
    if (statements._connection != sqlite::database)
        release();
    if (!statements._connection) {
        sqlite::connection(); // throws when the main database is not open
        statements._connection = sqlite::database;
    }
    return statements;
}

void dbObjectStatements::release()
{
    dbObjectStatements &statements = instance();
    // Statements first: they must be finalized before their connection may close.
    for (std::unique_ptr<SqliteStatement> &statement : statements._statements)
        statement.reset();
    statements._connection.reset();
}

SqliteStatement &dbObjectStatements::statement(int slot, const QString &sql)
{
    std::unique_ptr<SqliteStatement> &kept = _statements.at(std::size_t(slot));
    if (!kept)
        kept = std::make_unique<SqliteStatement>(*_connection, sql);
    return *kept;
}

dbObjectRun::dbObjectRun(SqliteStatement &statement, const QVariantList &arguments)
    : _statement(statement)
{
    _statement.bindAll(arguments);
}

dbObjectRun::~dbObjectRun()
{
    _statement.reset();
}

bool dbObjectRun::step()
{
    return _statement.step();
}

QVariant dbObjectRun::value(int column) const
{
    return _statement.value(column);
}
