#include "app/screens/dashboard/DashboardDatas.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/accounting/link/QuarvoCompta.h"

#include <QDebug>

#include <exception>

namespace {

// A data set made on another accounting connection than the current one is made again.
template <class DataSet> DataSet &onCurrentConnection(std::unique_ptr<DataSet> &dataSet)
{
    if (!dataSet || dataSet->sqlitedatabase != QuarvoCompta::database)
        dataSet = std::make_unique<DataSet>();
    return *dataSet;
}

} // namespace

DashboardDatas::DashboardDatas() = default;
DashboardDatas::~DashboardDatas() = default;

QCoro::Task<bool> DashboardDatas::updateDatas()
{
    try {
        const bool accounting = updateInvoices();
        updateRequests();
        const int year = today().year();
        DashboardSeries::buildTurnover(_charts->turnover, _requests, year);
        DashboardSeries::buildRequestEvolution(_charts->validated, _charts->paid, _requests, year);
        if (accounting)
            updateCustomers();
        DashboardSeries::buildStatusPie(_charts->statusPie, _requests);
    } catch (const std::exception &error) {
        qWarning().noquote() << "**ERROR (MainView.updateDatas) =>" << error.what();
        co_return false;
    }
    co_return true;
}

bool DashboardDatas::updateInvoices()
{
    if (!QuarvoCompta::dbCheckConnect())
        return false;
    QuarvoComptaAccountingDocumentDataSet &invoices = onCurrentConnection(_invoices);
    invoices.fill();
    _figures.invoiceCount = invoices.length();
    _figures.invoiceAmount = invoices.sumTotalTTC();
    return true;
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

void DashboardDatas::updateCustomers()
{
    QuarvoComptaCustomerDataSet &customers = onCurrentConnection(_customers);
    customers.fill();
    DashboardSeries::buildCustomerPie(*_charts, customers);
}
