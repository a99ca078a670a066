/*
 * Runs a payment request list's query on a worker thread with its own read-only connection, or
 * directly on the application's connection when no database file exists. Both ways end in readOn,
 * which fills a temporary data set from the Question. Failures travel inside the Outcome as
 * exception pointers, so the caller must look at `failure` before using the rows.
 */
#include "app/data/paymentrequest/RequestListRead.h"

#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "common/core/database/OwnDatabaseDamage.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"

#include <QFileInfo>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <sqlite3.h>

#include <memory>
#include <utility>

namespace {

RequestListRead::Outcome readOn(const std::shared_ptr<SqliteConnection> &connection,
                                const RequestListRead::Question &question)
{
    RequestListRead::Outcome outcome;
    try {
        PaymentRequestDataSet set;
        set.sqlitedatabase = connection;
        set.filter = question.filter;
        set.filterArguments = question.filterArguments;
        set.idCustomer = question.idCustomer;
        set.fill();
        // Reached only after a complete fill, so a failed read leaves no partial rows.
        outcome.rows = std::move(set.rows());
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    return outcome;
}

RequestListRead::Outcome readOffThread(const QString &path,
                                       const RequestListRead::Question &question)
{
    // open() can throw before readOn's own try begins, and that failure has to reach the Outcome
    // too.
    try {
        return readOn(SqliteConnection::open(path, {.readOnly = true}), question);
    } catch (...) {
        return {.rows = {}, .failure = std::current_exception()};
    }
}

} // namespace

RequestListRead::Question RequestListRead::Question::of(const PaymentRequestDataSet &set)
{
    return {
        .filter = set.filter, .filterArguments = set.filterArguments, .idCustomer = set.idCustomer};
}

QCoro::Task<RequestListRead::Outcome> RequestListRead::read(Question question)
{
    // This copy keeps the connection alive across the co_await, even if sqlite::database is
    // replaced meanwhile.
    const std::shared_ptr<SqliteConnection> application = sqlite::database;
    if (!application || !QFileInfo(application->path()).isFile())
        co_return readOn(application, question);
    // run() stores its own copies of the path and the question, so the worker shares neither with
    // this coroutine.
    QFuture<Outcome> reading =
        QtConcurrent::run(&readOffThread, application->path(), std::move(question));
    Outcome outcome = co_await reading;
    OwnDatabaseDamage::foundByReader(outcome.failure, application);
    co_return outcome;
}
