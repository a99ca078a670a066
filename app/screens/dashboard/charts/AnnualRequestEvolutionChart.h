#pragma once

#include "app/screens/dashboard/charts/DashboardSeries.h"
#include "app/screens/dashboard/charts/EvolutionChartFrame.h"

#include <QList>
#include <QPointF>

#include <memory>
#include <optional>

class QAreaSeries;
class QLineSeries;

// "Evolution annuelle des demandes": the validated amounts (amber) and the paid amounts
// (light green) of the months as lines 2 px wide with the area down to 0 filled in the line's
// colour at alpha 150 and a light shadow under the line; the spots nearest the pointer
// (within 10 px along x) show their amount and month in full; a legend "validées",
// "payées". Changes animate over 150 ms, linear.
//
// The two series are shared with the dashboard and read at each `rebuild()`.
class AnnualRequestEvolutionChart : public EvolutionChartFrame
{
    Q_OBJECT
public:
    static constexpr int animationMs = 150;
    static constexpr qreal touchDistance = 10;
    static constexpr int areaAlpha = 150;
    static constexpr QRgb shadowColor = 0x61000000;

    AnnualRequestEvolutionChart(std::shared_ptr<const serieChartXY> validated,
                                std::shared_ptr<const serieChartXY> paid,
                                QWidget *parent = nullptr);
    ~AnnualRequestEvolutionChart() override;

    void rebuild();
    ChartRange verticalRange() const { return _range; }
    // The plotted spots of the last rebuild.
    const QList<QPointF> &validatedSpots() const { return _validatedSpots; }
    const QList<QPointF> &paidSpots() const { return _paidSpots; }
    // A spot of the validated (0) or paid (1) line in this control's coordinates.
    QPointF spotPosition(int line, int index) const;

private:
    // The series drawing one of the spot lists (a member list of this control).
    struct Line
    {
        QList<QPointF> *spots;
        qsizetype count = 0;
        QAreaSeries *area = nullptr;
        QLineSeries *line = nullptr;
        QLineSeries *shadow = nullptr;
    };
    void addLine(QList<QPointF> &spots, QRgb color);
    void placeShadows();
    void hover(std::optional<QPointF> at);

    std::shared_ptr<const serieChartXY> _validated;
    std::shared_ptr<const serieChartXY> _paid;
    QList<QPointF> _validatedSpots;
    QList<QPointF> _paidSpots;
    ChartRange _range;
    QList<Line> _lines;
};
