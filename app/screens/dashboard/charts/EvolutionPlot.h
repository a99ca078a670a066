#pragma once

#include "app/screens/dashboard/charts/DashboardSeries.h"

#include <QChartView>
#include <QList>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>

class QChart;
class QGraphicsLineItem;
class QGraphicsSimpleTextItem;
class QValueAxis;

// The plot area of the dashboard's bar and line charts, 100 high. Qt Charts draws the series
// through two hidden value axes (they only map values to the plot). This view keeps 30 px on
// the left for the amount labels (turned by -45 degrees) and 22 px at the bottom for the
// month labels, and draws the labels, a frame on the left and bottom sides only and dashed
// horizontal grid lines itself, so that labels can be any text (two months share "Jui"; "1K"
// may repeat). Pointer moves and presses go to `onHover`.
class EvolutionPlot : public QChartView
{
    Q_OBJECT
public:
    static constexpr int plotHeight = 100;
    static constexpr int leftRoom = 30;
    static constexpr int bottomRoom = 22;
    static constexpr int topRoom = 12;
    static constexpr int rightRoom = 12;

    explicit EvolutionPlot(QWidget *parent = nullptr);

    QValueAxis *xAxis() const { return _x; }
    QValueAxis *yAxis() const { return _y; }

    // Vertical range, with grid lines and labels at round steps.
    void setVerticalRange(const ChartRange &range);
    // Horizontal range and the labels under given x values.
    void setHorizontal(double min, double max, const QList<std::pair<double, QString>> &labels);
    // Series animations of `ms` with `curve`; none while the kit's animations are immediate.
    void setAnimation(int ms, const QEasingCurve &curve);

    QStringList xLabels() const;
    QStringList yLabels() const;
    // A value point of `series` in viewport coordinates.
    QPointF toViewport(QPointF value, QAbstractSeries *series) const;
    // The round step of the amount labels for a range.
    static double labelStep(const ChartRange &range);

    // The pointer moved to, or pressed on, a viewport point; left the plot (nullopt).
    std::function<void(std::optional<QPointF>)> onHover;
    // The plot area changed (the view was resized).
    std::function<void()> onPlotAreaChanged;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void placeLabels();
    void placeFrame();

    QChart *_chart = nullptr;
    QValueAxis *_x = nullptr;
    QValueAxis *_y = nullptr;
    QGraphicsLineItem *_left = nullptr;
    QGraphicsLineItem *_bottom = nullptr;
    // One dashed line per amount label.
    QList<QGraphicsLineItem *> _grid;
    QList<std::pair<double, QGraphicsSimpleTextItem *>> _xLabels;
    QList<std::pair<double, QGraphicsSimpleTextItem *>> _yLabels;
};
