#include "app/screens/paymentrequest/list/FollowedRequestReads.h"

#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/schema/StoredRowChanges.h"
#include "common/core/sql/SqlText.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteHeld.h"
#include "common/core/sql/sqlite.h"

#include <memory>

namespace {

// The last run read, and when.
struct LastFollowedRead
{
    std::weak_ptr<SqliteConnection> connection;
    quint64 toldCount = 0;
    QList<qint64> ids;
    RowList<PaymentRequestModel> rows;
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
    stored.filter = SqlText::inIdList(QStringLiteral("[PAYMENT_REQUEST].[Id]"));
    stored.filterArguments = {SqlText::idList(ids)};
    {
        // A run of a few hundred rows, each column of each row: one take of the mutex.
        const SqliteHeld held(connection ? connection->handle() : nullptr);
        stored.fill();
    }
    last = {.connection = connection, .toldCount = told, .ids = ids, .rows = stored.rows()};
    return last.rows;
}
