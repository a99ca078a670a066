#include "app/screens/dashboard/DashboardRead.h"

#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "common/core/database/OwnDatabaseDamage.h"
#include "common/core/database/OwnDatabaseJournal.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteTransaction.h"
#include "common/core/sql/sqlite.h"

#include <QFileInfo>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <sqlite3.h>

#include <exception>
#include <limits>
#include <optional>

namespace {

// Rows of one page: a few tens of milliseconds of reading, the longest a write of the
// application waits for the file.
constexpr int dashboardReadPageRows = 512;

// The columns the figures and the charts use, of the requests not deleted, a page by Id.
const QString dashboardFigureRowsSql =
    QStringLiteral("SELECT [Id], [RequestSend], [RequestSendDate], [AtpIdDemandePaiement], "
                   "[AtpUnconfirmedSendDate], [StatusCode], [InvoiceAmountTTC], [TransfertAmount], "
                   "[TransfertDate] FROM [PAYMENT_REQUEST] WHERE [Deleted]=0 AND [Id] > ? "
                   "ORDER BY [Id] LIMIT ?");

// The rows `sql` gives, page by page: its last two placeholders take the Id the page starts
// after and the page's size, `arguments` the others. In the lists' order.
RowList<PaymentRequestModel> readDashboardPages(PaymentRequestDataSet &set, const QString &sql,
                                                const QVariantList &arguments)
{
    RowList<PaymentRequestModel> rows;
    qint64 after = std::numeric_limits<qint64>::min();
    for (;;) {
        QVariantList values = arguments;
        values << after << dashboardReadPageRows;
        const RowList<PaymentRequestModel> page = set._getListAsync(sql, values);
        for (int at = 0; at < page.size(); ++at)
            rows.appendShared(page, at);
        if (page.size() < dashboardReadPageRows)
            break;
        after = page[page.size() - 1].Id;
    }
    rows.sort(&PaymentRequestDataSet::listedBefore);
    return rows;
}

// The count and the sum of InvoiceAmountTTC of the group; a send in doubt is no ordinary
// prepared request (URSSAF may hold it) and counts nowhere.
void countDashboardGroup(PaymentRequestDataSet &requests, RequestStatus status, int &count,
                         double &amount)
{
    requests.requestStatus = status;
    requests.filterExec();
    count = 0;
    amount = 0;
    for (const PaymentRequestModel &request : requests.rows()) {
        if (requestIsInDoubt(request))
            continue;
        ++count;
        amount += request.InvoiceAmountTTC;
    }
}

void readDashboardFigures(const std::shared_ptr<SqliteConnection> &connection, int year,
                          DashboardOwnRead &read)
{
    PaymentRequestDataSet requests;
    requests.sqlitedatabase = connection;
    requests.setFilledRows(readDashboardPages(requests, dashboardFigureRowsSql, {}));
    DashboardFigures &figures = read.figures;
    countDashboardGroup(requests, RequestStatus::prepare, figures.preparedCount,
                        figures.preparedAmount);
    countDashboardGroup(requests, RequestStatus::sent, figures.sentCount, figures.sentAmount);
    countDashboardGroup(requests, RequestStatus::paid, figures.paidCount, figures.paidAmount);
    requests.requestStatus = RequestStatus::all;
    requests.filterExec();
    DashboardSeries::buildTurnover(read.turnover, requests, year);
    DashboardSeries::buildRequestEvolution(read.validated, read.paid, requests, year);
    DashboardSeries::buildStatusPie(read.statusPie, requests);
}

RowList<PaymentRequestModel> readDashboardGroup(const std::shared_ptr<SqliteConnection> &connection,
                                                RequestStatus status)
{
    const RequestStatusCondition condition = requestStatusCondition(status);
    const QString after = QStringLiteral("[PAYMENT_REQUEST].[Id] > ?");
    PaymentRequestDataSet group;
    group.sqlitedatabase = connection;
    const QString sql =
        group.getCommand(true,
                         condition.sql.isEmpty() ? after : u'(' + condition.sql + ") AND " + after,
                         false, false) +
        QStringLiteral(" ORDER BY [PAYMENT_REQUEST].[Id] LIMIT ?");
    return readDashboardPages(group, sql, condition.arguments);
}

struct DashboardReadOutcome
{
    DashboardOwnRead read;
    std::exception_ptr failure;
};

DashboardReadOutcome readDashboardOffThread(const QString &path, int year,
                                            const QList<RequestStatus> &groups)
{
    DashboardReadOutcome outcome;
    try {
        outcome.read =
            DashboardRead::readNow(SqliteConnection::open(path, {.readOnly = true}), year, groups);
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    return outcome;
}

} // namespace

namespace DashboardRead {

DashboardOwnRead readNow(const std::shared_ptr<SqliteConnection> &connection, int year,
                         const QList<RequestStatus> &groups)
{
    const std::shared_ptr<SqliteConnection> own = connection ? connection : sqlite::database;
    SqliteConnection &reader = sqlite::connection(own.get());
    // With a write-ahead log the whole read is one transaction: one moment, however long it
    // reads, the application writing on meanwhile. With the rollback journal such a
    // transaction would hold every write back until it ends: the pages are read apart then.
    std::optional<SqliteTransaction> moment;
    if (!reader.inTransaction() && OwnDatabaseJournal::keepsWriteAheadLog(reader))
        moment.emplace(reader, SqliteTransaction::Mode::read);
    const qint64 version = reader.dataVersion();
    DashboardOwnRead read;
    readDashboardFigures(own, year, read);
    read.groups.reserve(std::size_t(groups.size()));
    for (const RequestStatus status : groups)
        read.groups.push_back(readDashboardGroup(own, status));
    read.writtenMeanwhile = reader.dataVersion() != version;
    if (moment)
        moment->commit();
    return read;
}

QCoro::Task<DashboardOwnRead> read(int year, QList<RequestStatus> groups)
{
    const std::shared_ptr<SqliteConnection> application = sqlite::database;
    if (!application || !QFileInfo(application->path()).isFile())
        co_return readNow(application, year, groups);
    QFuture<DashboardReadOutcome> reading =
        QtConcurrent::run(&readDashboardOffThread, application->path(), year, groups);
    DashboardReadOutcome outcome = co_await reading;
    if (outcome.failure) {
        OwnDatabaseDamage::foundByReader(outcome.failure, application);
        std::rethrow_exception(outcome.failure);
    }
    co_return std::move(outcome.read);
}

} // namespace DashboardRead
