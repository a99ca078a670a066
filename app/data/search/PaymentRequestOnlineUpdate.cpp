#include "app/data/paymentrequest/PaymentRequest.h"

#include "app/data/api/ApiAccessDatas.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/search/SearchDataSet.h"
#include "app/data/search/SearchQuery.h"

#include <QDebug>

#include <exception>

QCoro::Task<PaymentRequest::SynchronisationReport> PaymentRequest::synchronise()
{
    SynchronisationReport report;
    if (!ApiAccess.check())
        co_return report;
    report.connected = true;
    QStringList ids;
    try {
        PaymentRequestDataSet requests;
        requests.toUpdate = true;
        requests.fill();
        requests.filterExec();
        ids = requests.getIdDemandePaiementList();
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
