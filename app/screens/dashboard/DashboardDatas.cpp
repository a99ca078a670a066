#include "app/screens/dashboard/DashboardDatas.h"

#include "app/data/accounting/link/AccountingLinkKeeper.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/accounting/worker/AccountingWorker.h"

#include <QDebug>

#include <exception>

namespace {

// What a read that did not end with its value means for the refresh: none when superseded (a
// newer refresh brings the values), else the failure to show in place of the figures.
template <class T> std::optional<FailureKind> failureOf(const AccountingRead<T> &read)
{
    if (!read.superseded())
        qWarning().noquote() << "**ERROR (MainView.updateDatas) =>" << read.error;
    return read.failure;
}

} // namespace

DashboardDatas::DashboardDatas() = default;
DashboardDatas::~DashboardDatas() = default;

QCoro::Task<bool> DashboardDatas::updateDatas()
{
    const std::weak_ptr<bool> alive = _alive;
    // The accounting file first: its check and its reads run off the interface thread. Their
    // failure takes the place of the accounting figures only: the application's own figures
    // are computed whatever happens to them.
    const QuarvoCompta::Examination check = co_await QuarvoCompta::checkConnectAsync();
    if (alive.expired())
        co_return false;
    const bool accounting = QuarvoCompta::connected;
    std::optional<FailureKind> failure = check.failure;
    if (accounting && !failure) {
        const AccountingRead<QuarvoComptaInvoiceFigures> invoices =
            co_await AccountingWorker::shared().invoiceFigures(
                QStringLiteral("dashboard.invoiceFigures"));
        if (alive.expired() || invoices.superseded())
            co_return false;
        if (invoices.ok()) {
            _figures.invoiceCount = int(invoices.value.count);
            _figures.invoiceAmount = invoices.value.totalTTC;
        } else {
            failure = failureOf(invoices);
        }
    }
    try {
        updateRequests();
        const int year = today().year();
        DashboardSeries::buildTurnover(_charts->turnover, _requests, year);
        DashboardSeries::buildRequestEvolution(_charts->validated, _charts->paid, _requests, year);
        DashboardSeries::buildStatusPie(_charts->statusPie, _requests);
        _ownFailure.reset();
    } catch (const std::exception &error) {
        qWarning().noquote() << "**ERROR (MainView.updateDatas) =>" << error.what();
        _ownFailure = OutsideFailure::kindOf(error);
    }
    // The customer pie is the accounting file's alone: drawn whatever happened to the own file.
    if (accounting && !failure) {
        const AccountingRead<QuarvoComptaCustomerFigures> customers =
            co_await AccountingWorker::shared().customerFigures(
                QStringLiteral("dashboard.customerFigures"));
        if (alive.expired() || customers.superseded())
            co_return false;
        if (customers.ok())
            DashboardSeries::buildCustomerPie(*_charts, customers.value.notRegistered,
                                              customers.value.registered);
        else
            failure = failureOf(customers);
    }
    _accountingFailure = accounting ? failure : std::nullopt;
    // The figures come back by themselves once the accounting program lets the file go.
    if (_accountingFailure == FailureKind::locked)
        AccountingLinkKeeper::shared().reportBusy();
    co_return !_ownFailure;
}

void DashboardDatas::updateRequests()
{
    _requests.fill();
    const auto group = [this](RequestStatus status, int &count, double &amount) {
        _requests.requestStatus = status;
        _requests.filterExec();
        count = 0;
        amount = 0;
        // A send in doubt is no ordinary prepared request: URSSAF may hold it.
        for (const PaymentRequestModel &request : _requests.rows()) {
            if (requestIsInDoubt(request))
                continue;
            ++count;
            amount += request.InvoiceAmountTTC;
        }
    };
    group(RequestStatus::prepare, _figures.preparedCount, _figures.preparedAmount);
    group(RequestStatus::sent, _figures.sentCount, _figures.sentAmount);
    group(RequestStatus::paid, _figures.paidCount, _figures.paidAmount);
    _requests.requestStatus = RequestStatus::all;
    _requests.filterExec();
}
