#pragma once

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/paymentrequest/PaymentRequestModel.h"
#include "app/data/paymentrequest/RequestStatus.h"
#include "app/screens/dashboard/DashboardFigures.h"
#include "app/screens/dashboard/charts/DashboardSeries.h"
#include "common/core/failures/OutsideFailure.h"
#include "common/core/records/RowList.h"

#include <QDate>
#include <QList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What the dashboard shows and how a refresh recomputes it: the payment requests (every user
// file), the invoices offered for a new request and the accounting customers, the tile
// figures, the chart inputs and the rows of the request panels. No widget here.
//
// A refresh runs its steps in order: the accounting file's check, the invoices to transmit and
// the customer pie's counts, then the application's own requests. The accounting check and
// figures (counts and sums) run on the accounting worker, from the file linked when the
// refresh runs; the own requests are read off the interface thread too, all at one moment
// (DashboardRead): request figures, turnover series, validated and paid series, status pie and
// the rows of each panel's group. Nothing is applied before every read has ended; then
// everything is, at once, unless the own read met writes and may tell two states
// (readOverWrites): then nothing is. While no file is connected the accounting figures keep
// their values; when the file cannot be read (busy, damaged, a read past its deadline) they keep
// their values too and `accountingFailure` says why, for the dashboard to show in their place; the
// application's own figures are computed in every case. An error of the own database leaves the own
// figures and charts as they were and `ownFailure` says why, for the dashboard to show in place of
// the own figures, charts and panels (a damaged file must not look like requests that are gone);
// the customer pie, the accounting file's alone, is still read, and the refresh answers false.
class DashboardDatas
{
public:
    DashboardDatas();
    ~DashboardDatas();
    DashboardDatas(const DashboardDatas &) = delete;
    DashboardDatas &operator=(const DashboardDatas &) = delete;

    // The current date of a refresh (its year is the charts' current year).
    std::function<QDate()> today = [] { return QDate::currentDate(); };
    // The status groups of the panels, whose rows a refresh reads.
    QList<RequestStatus> panelGroups;
    // Told when a refresh begins reading the own requests: what is written from then on may
    // be missing from what it read.
    std::function<void()> onOwnRead;

    const DashboardFigures &figures() const { return _figures; }
    // Why the last refresh could not read the accounting file's figures; none when it read
    // them (or no file is connected).
    std::optional<FailureKind> accountingFailure() const { return _accountingFailure; }
    // Why the last refresh could not read the application's own requests; none when it read
    // them.
    std::optional<FailureKind> ownFailure() const { return _ownFailure; }
    // Shared with the chart controls, which read it when they are rebuilt.
    std::shared_ptr<DashboardChartData> charts() const { return _charts; }
    // The last refresh read the own requests while they were being written: what it read may
    // tell two states, it applied nothing and a new refresh is due.
    bool readOverWrites() const { return _readOverWrites; }
    // The rows the last refresh read for each of panelGroups, handed over once.
    std::vector<RowList<PaymentRequestModel>> takePanelRows() { return std::move(_panelRows); }

    // One refresh; false when a database error ended it.
    QCoro::Task<bool> updateDatas();
    // The accounting file's figures alone (the invoices to transmit, the customer pie), read
    // and applied as a refresh does: what another program's save of the file may change.
    // False when a newer read took over or the dashboard went.
    QCoro::Task<bool> updateAccountingFigures();

private:
    // What a refresh read of the accounting file; a figure is none when it was not read.
    struct AccountingFigures
    {
        // The reads in the order they began: figures are never replaced by older ones.
        quint64 order = 0;
        bool connected = false;
        std::optional<FailureKind> failure;
        std::optional<QuarvoComptaInvoiceFigures> invoices;
        std::optional<QuarvoComptaCustomerFigures> customers;
    };
    // The check and the figures' reads, of worker kinds "<kinds>.invoiceFigures" and
    // "<kinds>.customerFigures"; none when a newer read took over or the dashboard went.
    QCoro::Task<std::optional<AccountingFigures>> readAccounting(QString kinds);
    void applyAccounting(const AccountingFigures &read);

    // Expires with the dashboard: a refresh awaiting a read ends without touching it.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    DashboardFigures _figures;
    std::optional<FailureKind> _accountingFailure;
    std::optional<FailureKind> _ownFailure;
    std::shared_ptr<DashboardChartData> _charts = std::make_shared<DashboardChartData>();
    std::vector<RowList<PaymentRequestModel>> _panelRows;
    bool _readOverWrites = false;
    quint64 _accountingReads = 0;
    quint64 _accountingApplied = 0;
};
