#include "common/core/sql/SqliteIdRuns.h"

#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteHeld.h"
#include "common/core/sql/SqliteStatement.h"

#include <sqlite3.h>

#include <limits>

void SqliteIdRuns::each(SqliteConnection &connection, SqliteStatement &read, int runRows,
                        const std::function<void()> &take)
{
    read.bind(2, runRows);
    qint64 from = std::numeric_limits<qint64>::min();
    for (bool more = true; more;) {
        read.bind(1, from);
        int count = 0;
        qint64 last = from;
        {
            const SqliteHeld held(connection.handle());
            while (read.step()) {
                ++count;
                last = sqlite3_column_int64(read.handle(), 0);
                take();
            }
        }
        read.reset();
        more = count == runRows && last < std::numeric_limits<qint64>::max();
        from = last + (more ? 1 : 0);
    }
}
