#include "app/screens/paymentrequest/list/FollowedRequestReads.h"

#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/schema/StoredRowChanges.h"
#include "common/core/sql/SqlText.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteHeld.h"
#include "common/core/sql/SqliteStatement.h"
#include "common/core/sql/sqlite.h"

#include <memory>

namespace {

// The last run read, and when; the statement that reads a run, prepared once per connection.
struct LastFollowedRead
{
    std::weak_ptr<SqliteConnection> connection;
    quint64 toldCount = 0;
    QList<qint64> ids;
    RowList<PaymentRequestModel> rows;
    std::weak_ptr<SqliteConnection> preparedOn;
    std::unique_ptr<SqliteStatement> statement;
};

LastFollowedRead &lastFollowedRead()
{
    static LastFollowedRead last;
    return last;
}

} // namespace

RowList<PaymentRequestModel> FollowedRequestReads::read(const QList<qint64> &ids)
{
    LastFollowedRead &last = lastFollowedRead();
    const std::shared_ptr<SqliteConnection> &connection = sqlite::database;
    const quint64 told = StoredRowChanges::instance().toldCount();
    if (connection && last.connection.lock() == connection && last.toldCount == told &&
        last.ids == ids)
        return last.rows;
    // Matched by Id: no order needed.
    PaymentRequestDataSet stored({.orderBy = false});
    SqliteConnection &own = sqlite::connection(connection.get());
    if (!last.statement || last.preparedOn.lock() != connection) {
        last.statement.reset();
        const QString filter = SqlText::inIdList(QStringLiteral("[PAYMENT_REQUEST].[Id]"));
        last.statement =
            std::make_unique<SqliteStatement>(own, stored.getCommand(true, filter, false, false));
        last.preparedOn = connection;
    }
    RowList<PaymentRequestModel> rows;
    {
        // A run of a few hundred rows, each column of each row: one take of the mutex.
        const SqliteHeld held(own.handle());
        SqliteStatement &statement = *last.statement;
        statement.reset();
        statement.bindAll({SqlText::idList(ids)});
        RowMap row;
        try {
            while (statement.step()) {
                statement.readRow(row);
                rows.append(stored.fromMap(row));
            }
        } catch (...) {
            statement.reset();
            throw;
        }
        // Done: the statement holds nothing of the file until the next run.
        statement.reset();
    }
    last.connection = connection;
    last.toldCount = told;
    last.ids = ids;
    last.rows = rows;
    return rows;
}
