#include "common/core/records/sqlRowSteps.h"

#include "common/core/sql/SqliteStatement.h"

sqlRowSteps::sqlRowSteps(SqliteConnection &connection, const QString &sql,
                         const QVariantList &arguments)
    : _statement(std::make_unique<SqliteStatement>(connection, sql))
{
    _statement->bindAll(arguments);
}

sqlRowSteps::~sqlRowSteps() = default;

bool sqlRowSteps::read(int rows, const std::function<void(const RowMap &)> &onRow)
{
    for (int read = 0; read < rows && !_done; ++read) {
        if (!_statement->step()) {
            _done = true;
            // The read ends here, not when the steps are dropped.
            _statement.reset();
            break;
        }
        _statement->readRow(_row);
        onRow(_row);
    }
    return !_done;
}
