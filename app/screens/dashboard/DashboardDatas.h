#pragma once

#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/screens/dashboard/DashboardFigures.h"
#include "app/screens/dashboard/charts/DashboardSeries.h"
#include "common/core/failures/OutsideFailure.h"

#include <QDate>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

// What the dashboard shows and how a refresh recomputes it: the payment requests (every user
// file), the invoices offered for a new request and the accounting customers, the tile
// figures and the chart inputs. No widget here.
//
// A refresh runs its steps in order: the accounting file's check and the invoices to
// transmit, request figures, turnover series, validated and paid series, status pie, and the
// customer pie. The accounting check and figures (counts and sums) run on the accounting
// accounting worker, from the file linked when the refresh runs. While no file is connected
// they keep their values; when the file cannot be read (busy, damaged, a read past its
// deadline) they keep their values too and `accountingFailure` says why, for the dashboard to
// show in their place; the application's own figures are computed in every case. An error of
// the own database ends the own steps: what was recomputed before it stays, the rest keeps its
// previous values, and `ownFailure` says why, for the dashboard to show in place of the own
// figures and charts (a damaged file must not look like requests that are gone); the customer
// pie, the accounting file's alone, is still read, and the refresh answers false.
class DashboardDatas
{
public:
    DashboardDatas();
    ~DashboardDatas();
    DashboardDatas(const DashboardDatas &) = delete;
    DashboardDatas &operator=(const DashboardDatas &) = delete;

    // The current date of a refresh (its year is the charts' current year).
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    const DashboardFigures &figures() const { return _figures; }
    // Why the last refresh could not read the accounting file's figures; none when it read
    // them (or no file is connected).
    std::optional<FailureKind> accountingFailure() const { return _accountingFailure; }
    // Why the last refresh could not read the application's own requests; none when it read
    // them.
    std::optional<FailureKind> ownFailure() const { return _ownFailure; }
    // Shared with the chart controls, which read it when they are rebuilt.
    std::shared_ptr<DashboardChartData> charts() const { return _charts; }
    PaymentRequestDataSet &requests() { return _requests; }

    // One refresh; false when a database error ended it.
    QCoro::Task<bool> updateDatas();

private:
    void updateRequests();

    PaymentRequestDataSet _requests;
    // Expires with the dashboard: a refresh awaiting a read ends without touching it.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    DashboardFigures _figures;
    std::optional<FailureKind> _accountingFailure;
    std::optional<FailureKind> _ownFailure;
    std::shared_ptr<DashboardChartData> _charts = std::make_shared<DashboardChartData>();
};
