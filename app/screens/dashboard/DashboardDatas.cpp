#include "app/screens/dashboard/DashboardDatas.h"

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/accounting/reader/AccountingReader.h"

#include <QDebug>

#include <exception>

namespace {

// A read that did not end with its value ends the refresh; a superseded one silently, as a
// newer refresh brings the values.
template <class T> bool endsTheRefresh(const AccountingRead<T> &read)
{
    if (read.ok())
        return false;
    if (!read.superseded())
        qWarning().noquote() << "**ERROR (MainView.updateDatas) =>" << read.error;
    return true;
}

} // namespace

DashboardDatas::DashboardDatas() = default;
DashboardDatas::~DashboardDatas() = default;

QCoro::Task<bool> DashboardDatas::updateDatas()
{
    const std::weak_ptr<bool> alive = _alive;
    try {
        const bool accounting = QuarvoCompta::dbCheckConnect();
        if (accounting) {
            const AccountingRead<QuarvoComptaInvoiceFigures> invoices =
                co_await AccountingReader::shared().invoiceFigures(
                    QStringLiteral("dashboard.invoiceFigures"));
            if (alive.expired() || endsTheRefresh(invoices))
                co_return false;
            _figures.invoiceCount = int(invoices.value.count);
            _figures.invoiceAmount = invoices.value.totalTTC;
        }
        updateRequests();
        const int year = today().year();
        DashboardSeries::buildTurnover(_charts->turnover, _requests, year);
        DashboardSeries::buildRequestEvolution(_charts->validated, _charts->paid, _requests, year);
        if (accounting) {
            const AccountingRead<QuarvoComptaCustomerFigures> customers =
                co_await AccountingReader::shared().customerFigures(
                    QStringLiteral("dashboard.customerFigures"));
            if (alive.expired() || endsTheRefresh(customers))
                co_return false;
            DashboardSeries::buildCustomerPie(*_charts, customers.value.notRegistered,
                                              customers.value.registered);
        }
        DashboardSeries::buildStatusPie(_charts->statusPie, _requests);
    } catch (const std::exception &error) {
        qWarning().noquote() << "**ERROR (MainView.updateDatas) =>" << error.what();
        co_return false;
    }
    co_return true;
}

void DashboardDatas::updateRequests()
{
    _requests.fill();
    const auto group = [this](RequestStatus status, int &count, double &amount) {
        _requests.requestStatus = status;
        _requests.filterExec();
        count = _requests.length();
        amount = _requests.sumTotalTTC();
    };
    group(RequestStatus::prepare, _figures.preparedCount, _figures.preparedAmount);
    group(RequestStatus::sent, _figures.sentCount, _figures.sentAmount);
    group(RequestStatus::paid, _figures.paidCount, _figures.paidAmount);
    _requests.requestStatus = RequestStatus::all;
    _requests.filterExec();
}
