#include "app/data/paymentrequest/PaymentRequest.h"

#include "app/data/api/ApiAccessDatas.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequest/RequestListRead.h"
#include "app/data/paymentrequest/RequestStatus.h"
#include "app/data/search/SearchDataSet.h"
#include "app/data/search/SearchQuery.h"

#include <QDebug>

#include <exception>
#include <utility>

namespace {

// The URSSAF identifiers of the requests to follow, most recently sent first: selected in SQL
// and read off the interface thread, so that a hundred thousand requests settled long ago cost
// the window nothing. Throws what the read threw.
QCoro::Task<QStringList> followedIdentifiers()
{
    const RequestStatusCondition open = requestToUpdateCondition();
    RequestListRead::Question question{.filter = open.sql, .filterArguments = open.arguments};
    RequestListRead::Outcome read = co_await RequestListRead::read(std::move(question));
    if (read.failure)
        std::rethrow_exception(read.failure);
    PaymentRequestDataSet requests;
    requests.toUpdate = true;
    requests.setFilledRows(std::move(read.rows));
    requests.filterExec();
    co_return requests.getIdDemandePaiementList();
}

} // namespace

QCoro::Task<PaymentRequest::SynchronisationReport> PaymentRequest::synchronise()
{
    SynchronisationReport report;
    if (!ApiAccess.check())
        co_return report;
    report.connected = true;
    QStringList ids;
    try {
        ids = co_await followedIdentifiers();
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("PaymentRequest.onlineUpdate() => ERROR: ") +
                                    QString::fromUtf8(error.what());
        report.failures.append(ApiResponse{});
        co_return report;
    }
    if (ids.isEmpty())
        co_return report;
    report.calls = int(SearchQuery::batches(ids).size());
    SearchDataSet results;
    const std::optional<QDateTime> noDate;
    const SearchDataSet::Redraw noRedraw;
    co_await results.search(ids, false, noDate, noDate, noRedraw);
    report.failures = results.failures;
    co_return report;
}

QCoro::Task<bool> PaymentRequest::onlineUpdate()
{
    co_await synchronise();
    co_return true;
}
