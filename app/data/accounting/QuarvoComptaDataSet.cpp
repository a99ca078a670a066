#include "app/data/accounting/QuarvoComptaDataSet.h"

#include "common/core/sql/SqlError.h"

#include <sqlite3.h>

SqliteConnection &quarvoComptaConnection(const std::shared_ptr<SqliteConnection> &connection)
{
    if (!connection)
        throw SqlError(SQLITE_MISUSE, QStringLiteral("no accounting database is open"));
    return *connection;
}
