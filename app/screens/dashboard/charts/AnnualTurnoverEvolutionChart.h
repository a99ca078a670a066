#pragma once

#include "app/screens/dashboard/charts/DashboardSeries.h"
#include "app/screens/dashboard/charts/EvolutionChartFrame.h"

#include <QList>
#include <QRectF>

#include <memory>
#include <optional>

class QBarSeries;

// "Evolution annuelle du chiffre d'affaire": for each month a group of bars, one per serie in
// list order (10 px wide, 2 px apart), under its three-letter name; the amount and the month
// in full over the bar under the pointer; a legend of the series (colour, year). A serie
// without colour gets one drawn from the 18-colour palette. Changes animate over 550 ms.
//
// The series list is shared with the dashboard and read at each `rebuild()`.
class AnnualTurnoverEvolutionChart : public EvolutionChartFrame
{
    Q_OBJECT
public:
    static constexpr int barWidth = 10;
    static constexpr int barsSpace = 2;
    static constexpr int animationMs = 550;

    explicit AnnualTurnoverEvolutionChart(std::shared_ptr<const QList<serieChartXY>> series,
                                          QWidget *parent = nullptr);
    ~AnnualTurnoverEvolutionChart() override;

    void rebuild();
    // Lowest and highest values of the vertical axis at the last rebuild (0 at start).
    ChartRange verticalRange() const { return _range; }
    // The bar of serie `serie` in group `group` (month group + 1), in this control's
    // coordinates; empty when there is no such bar.
    QRectF barRect(int group, int serie) const;

private:
    void placeBars();
    void hover(std::optional<QPointF> at);
    qreal valueOf(int group, int serie) const;

    std::shared_ptr<const QList<serieChartXY>> _series;
    ChartRange _range;
    int _groups = 0;
    QBarSeries *_bars = nullptr;
};
