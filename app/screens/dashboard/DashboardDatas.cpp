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

QCoro::Task<std::optional<DashboardDatas::AccountingFigures>>
DashboardDatas::readAccounting(QString kinds)
{
    const std::weak_ptr<bool> alive = _alive;
    // The accounting file first: its check and its reads run off the interface thread. Their
    // failure takes the place of the accounting figures only: the application's own figures
    // are computed whatever happens to them.
    const QuarvoCompta::Examination check = co_await QuarvoCompta::checkConnectAsync();
    if (alive.expired())
        co_return std::nullopt;
    AccountingFigures read{.order = ++_accountingReads,
                           .connected = QuarvoCompta::connected,
                           .failure = check.failure};
    if (read.connected && !read.failure) {
        const AccountingRead<QuarvoComptaInvoiceFigures> invoices =
            co_await AccountingWorker::shared().invoiceFigures(kinds +
                                                               QStringLiteral(".invoiceFigures"));
        if (alive.expired() || invoices.superseded())
            co_return std::nullopt;
        if (invoices.ok())
            read.invoices = invoices.value;
        else
            read.failure = failureOf(invoices);
    }
    // The customer pie is the accounting file's alone: drawn whatever happens to the own file.
    if (read.connected && !read.failure) {
        const AccountingRead<QuarvoComptaCustomerFigures> customers =
            co_await AccountingWorker::shared().customerFigures(kinds +
                                                                QStringLiteral(".customerFigures"));
        if (alive.expired() || customers.superseded())
            co_return std::nullopt;
        if (customers.ok())
            read.customers = customers.value;
        else
            read.failure = failureOf(customers);
    }
    co_return read;
}

void DashboardDatas::applyAccounting(const AccountingFigures &read)
{
    // A refresh begun before a later one that applied its figures: those are newer.
    if (read.order < _accountingApplied)
        return;
    _accountingApplied = read.order;
    if (read.invoices) {
        _figures.invoiceCount = int(read.invoices->count);
        _figures.invoiceAmount = read.invoices->totalTTC;
    }
    if (read.customers)
        DashboardSeries::buildCustomerPie(*_charts, read.customers->notRegistered,
                                          read.customers->registered);
    _accountingFailure = read.connected ? read.failure : std::nullopt;
    // The figures come back by themselves once the accounting program lets the file go.
    if (_accountingFailure == FailureKind::locked)
        AccountingLinkKeeper::shared().reportBusy();
}

QCoro::Task<bool> DashboardDatas::updateAccountingFigures()
{
    const std::weak_ptr<bool> alive = _alive;
    const std::optional<AccountingFigures> read =
        co_await readAccounting(QStringLiteral("dashboard.accounting"));
    if (!read || alive.expired())
        co_return false;
    applyAccounting(*read);
    co_return true;
}

QCoro::Task<bool> DashboardDatas::updateDatas()
{
    const std::weak_ptr<bool> alive = _alive;
    const std::optional<AccountingFigures> accounting =
        co_await readAccounting(QStringLiteral("dashboard"));
    if (!accounting || alive.expired())
        co_return false;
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
    applyAccounting(*accounting);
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
    co_return !_ownFailure;
}
