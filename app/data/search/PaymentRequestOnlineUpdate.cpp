#include "app/data/search/PaymentRequest.h"

#include "app/data/api/ApiAccessDatas.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/search/SearchDataSet.h"

#include <QDebug>

#include <exception>

QCoro::Task<bool> PaymentRequest::onlineUpdate()
{
    if (!ApiAccess.check())
        co_return true;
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
        co_return true;
    }
    if (ids.isEmpty())
        co_return true;
    SearchDataSet results;
    const std::optional<QDateTime> noDate;
    const SearchDataSet::Redraw noRedraw;
    co_await results.search(ids, false, noDate, noDate, noRedraw);
    co_return true;
}
