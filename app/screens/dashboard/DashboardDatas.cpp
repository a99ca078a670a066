#include "app/screens/dashboard/DashboardDatas.h"

#include "app/data/accounting/link/AccountingLinkKeeper.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/accounting/worker/AccountingWorker.h"
#include "app/screens/dashboard/DashboardRead.h"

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
    std::optional<QuarvoComptaInvoiceFigures> invoiceFigures;
    std::optional<QuarvoComptaCustomerFigures> customerFigures;
    if (accounting && !failure) {
        const AccountingRead<QuarvoComptaInvoiceFigures> invoices =
            co_await AccountingWorker::shared().invoiceFigures(
                QStringLiteral("dashboard.invoiceFigures"));
        if (alive.expired() || invoices.superseded())
            co_return false;
        if (invoices.ok())
            invoiceFigures = invoices.value;
        else
            failure = failureOf(invoices);
    }
    // The customer pie is the accounting file's alone: drawn whatever happens to the own file.
    if (accounting && !failure) {
        const AccountingRead<QuarvoComptaCustomerFigures> customers =
            co_await AccountingWorker::shared().customerFigures(
                QStringLiteral("dashboard.customerFigures"));
        if (alive.expired() || customers.superseded())
            co_return false;
        if (customers.ok())
            customerFigures = customers.value;
        else
            failure = failureOf(customers);
    }
    // The own requests last: a refresh asked for until now is served by this read.
    if (onOwnRead)
        onOwnRead();
    std::optional<DashboardOwnRead> own;
    std::optional<FailureKind> ownFailure;
    try {
        own = co_await DashboardRead::read(today().year(), panelGroups);
    } catch (const std::exception &error) {
        qWarning().noquote() << "**ERROR (MainView.updateDatas) =>" << error.what();
        ownFailure = OutsideFailure::kindOf(error);
    }
    if (alive.expired())
        co_return false;

    // A read that met writes may tell two states: nothing of this refresh is shown, the next
    // one reads again.
    _readOverWrites = own && own->writtenMeanwhile;
    if (_readOverWrites)
        co_return true;
    // Everything read: applied at once.
    if (invoiceFigures) {
        _figures.invoiceCount = int(invoiceFigures->count);
        _figures.invoiceAmount = invoiceFigures->totalTTC;
    }
    if (customerFigures)
        DashboardSeries::buildCustomerPie(*_charts, customerFigures->notRegistered,
                                          customerFigures->registered);
    _ownFailure = ownFailure;
    if (own) {
        _figures.preparedCount = own->figures.preparedCount;
        _figures.preparedAmount = own->figures.preparedAmount;
        _figures.sentCount = own->figures.sentCount;
        _figures.sentAmount = own->figures.sentAmount;
        _figures.paidCount = own->figures.paidCount;
        _figures.paidAmount = own->figures.paidAmount;
        _charts->turnover = std::move(own->turnover);
        _charts->validated = std::move(own->validated);
        _charts->paid = std::move(own->paid);
        _charts->statusPie = std::move(own->statusPie);
        _panelRows = std::move(own->groups);
    } else {
        _panelRows.clear();
    }
    _accountingFailure = accounting ? failure : std::nullopt;
    // The figures come back by themselves once the accounting program lets the file go.
    if (_accountingFailure == FailureKind::locked)
        AccountingLinkKeeper::shared().reportBusy();
    co_return !_ownFailure;
}
