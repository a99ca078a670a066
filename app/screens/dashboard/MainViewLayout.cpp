// The parts of the dashboard: buttons bar, figures card (tiles, charts, pies), request panels.

#include "app/screens/dashboard/MainView.h"

#include "app/screens/dashboard/DashboardTile.h"
#include "app/screens/dashboard/NotConnectedPanel.h"
#include "app/screens/dashboard/RequestPanel.h"
#include "app/screens/dashboard/charts/AnnualRequestEvolutionChart.h"
#include "app/screens/dashboard/charts/AnnualTurnoverEvolutionChart.h"
#include "app/screens/dashboard/charts/DistributionCharts.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "app/shell/bars/DesktopButtonsBar.h"
#include "common/widgets/container/ZuCardContainer.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/kit/Glyphs.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// Builds the whole connected page and returns it without a parent, so the caller has to put it in
// a widget or layout that takes ownership. This call and the two builders it calls fill the part
// pointers of the view, which are null until then.
QWidget *MainView::buildDashboard()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // `_context` has to be set before this runs, because the bar is given its value here and not a
    // link to the member.
    _buttonsBar = new DesktopButtonsBar(_context);
    column->addWidget(_buttonsBar);
    // Another provider's accounting file: said above everything that is shown of it.
    _providerNotice = new ZuText(QString(), {.multiLines = true,
                                             .textAlign = ZuTextAlign::center,
                                             .textColor = providerNoticeColor,
                                             .textExpanded = true,
                                             .textFontSize = 14});
    _providerNotice->setContentsMargins(10, 8, 10, 0);
    // Starts hidden: a hidden widget takes no room in the column, so the figures card sits
    // directly under the bar until the notice is shown.
    _providerNotice->hide();
    column->addWidget(_providerNotice);
    auto *figures = new ZuCardContainer({.margin = QMargins(10, 10, 10, 5),
                                         .padding = QMargins(5, 5, 5, 5),
                                         .child = buildFigures()});
    // The figures keep their natural height; the panels take the rest.
    figures->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    column->addWidget(figures);
    auto *panels = new QWidget;
    buildPanels(panels);
    // The only item of the column with a stretch factor, so extra height goes to the panels.
    column->addWidget(panels, 1);
    return page;
}

// Returns the inside of the figures card: tiles over evolution charts at the left, the two pies at
// the right. Only the left column stretches, so a wider window widens the tiles and charts while
// the pies keep their own width.
QWidget *MainView::buildFigures()
{
    auto *figures = new QWidget;
    auto *row = new QHBoxLayout(figures);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    auto *left = new QVBoxLayout;
    left->setSpacing(10);
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(0);
    // Only this tile gets an action. The task `showInvoices` returns is dropped: a QCoro coroutine
    // starts at once and runs on to its end without its task object, but nothing here waits for
    // it.
    _tiles[0] =
        new DashboardTile(QStringLiteral("Factures à transmettre"), [this] { showInvoices(); });
    _tiles[1] = new DashboardTile(QStringLiteral("Demandes préparées"));
    _tiles[2] = new DashboardTile(QStringLiteral("Demandes envoyées"));
    _tiles[3] = new DashboardTile(QStringLiteral("Factures payées"));
    // The array order is the order on screen, and the equal stretch gives the four tiles the same
    // share of the width.
    for (DashboardTile *tile : _tiles)
        tiles->addWidget(tile, 1);
    left->addLayout(tiles);
    auto *charts = new QHBoxLayout;
    // One data object serves the four charts. They keep pointers to it, so new figures reach them
    // only when written into this same object; replacing it in `_datas` would leave the charts on
    // the old one.
    const std::shared_ptr<DashboardChartData> data = _datas.charts();
    // Aliasing pointers: each points at one member of the data but shares ownership of the whole
    // object, so the series stays valid as long as a chart holds it.
    _turnover = new AnnualTurnoverEvolutionChart(
        std::shared_ptr<const QList<serieChartXY>>(data, &data->turnover));
    _requestsChart =
        new AnnualRequestEvolutionChart(std::shared_ptr<const serieChartXY>(data, &data->validated),
                                        std::shared_ptr<const serieChartXY>(data, &data->paid));
    charts->addWidget(_turnover, 1);
    charts->addWidget(_requestsChart, 1);
    left->addLayout(charts);
    row->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    right->setSpacing(5);
    // The pies take the whole data object rather than one series of it.
    _customerChart = new CustomerDistributionChart(data);
    _statusChart = new RequestStatusDistributionChart(data);
    right->addWidget(_customerChart);
    right->addWidget(_statusChart);
    row->addLayout(right);
    return figures;
}

// Fills `row` with the three panels, left to right. The index of a panel is also its index in
// `_listCounts` and `_badgeCounts`, so the three arrays have to keep the same order.
void MainView::buildPanels(QWidget *row)
{
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(5, 0, 5, 5);
    layout->setSpacing(0);
    // One handler for the three panels: each passes its own status when its dots are pressed. The
    // returned task is dropped, as for the first tile.
    const auto open = [this](RequestStatus status) { showRequestList(status); };
    _panels[0] = new RequestPanel(Glyphs::edit, QStringLiteral("Demandes en préparation"),
                                  RequestStatus::prepare, open);
    _panels[1] = new RequestPanel(Glyphs::send, QStringLiteral("Demandes envoyées"),
                                  RequestStatus::sent, open);
    _panels[2] = new RequestPanel(Glyphs::coins, QStringLiteral("Virements de l'Urssaf"),
                                  RequestStatus::paid, open);
    // `at` is captured by value, so each list reports into its own slot: 12 rows in the sent list
    // set `_listCounts[1]` to 12. The badge itself is not touched there. The top padding equals
    // the header's height, so the first row starts below the header that covers the top of the
    // list.
    for (std::size_t at = 0; at < _panels.size(); ++at) {
        // The count reported for the rows of a refresh is the panel's badge from that
        // refresh's redraw on.
        _panels[at]->setList(
            new PaymentRequestList({.requestStatus = _panels[at]->status(),
                                    .headerVisible = false,
                                    .listMode = RequestListMode::widget,
                                    .listPadding = QMargins(0, RequestPanel::headerHeight, 0, 0),
                                    .onCount = [this, at](int count) { _listCounts[at] = count; },
                                    .rowsFromHost = true}));
        layout->addWidget(_panels[at], 1);
    }
}
