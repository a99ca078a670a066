#pragma once

#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/screens/dashboard/DashboardFigures.h"
#include "app/screens/dashboard/charts/DashboardSeries.h"

#include <QDate>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

// What the dashboard shows and how a refresh recomputes it: the payment requests (every user
// file), the invoices offered for a new request and the accounting customers, the tile
// figures and the chart inputs. No widget here.
//
// A refresh runs its steps in order: invoices to transmit (only while the accounting file
// answers its connection check; otherwise they keep their values), request figures, turnover
// series, validated and paid series, customer pie (skipped, keeping its values, while no
// accounting file is connected), status pie. The accounting figures are counts and sums read
// by the accounting reader off the interface thread, from the file linked when the refresh
// runs. A database error ends the refresh: what was recomputed before it stays, the rest
// keeps its previous values.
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
    std::shared_ptr<DashboardChartData> _charts = std::make_shared<DashboardChartData>();
};
