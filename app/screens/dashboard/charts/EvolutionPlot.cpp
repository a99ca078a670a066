/*
 * Draws the labels, grid lines and frame of a chart as items of its own, around series that Qt
 * Charts scales through two hidden axes. setVerticalRange and setHorizontal each set an axis
 * range, replace that axis's labels and end in placeLabels, which turns values into pixels. A
 * change of the plot area places the frame and the labels again before onPlotAreaChanged is
 * called. Mouse events go to the base class first, then to onHover.
 */
#include "app/screens/dashboard/charts/EvolutionPlot.h"

#include "app/screens/dashboard/charts/DashboardColors.h"
#include "common/widgets/kit/KitTheme.h"
#include "common/widgets/kit/KitTime.h"

#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsLineItem>
#include <QGraphicsSimpleTextItem>
#include <QMouseEvent>
#include <QValueAxis>

#include <cmath>

namespace {

QGraphicsSimpleTextItem *labelItem(QGraphicsItem *parent, const QString &text)
{
    auto *item = new QGraphicsSimpleTextItem(text, parent);
    item->setFont(kit::font(10));
    item->setBrush(QColor::fromRgba(DashboardColors::axisText));
    // Above the grid lines, which have a z value of 5.
    item->setZValue(10);
    return item;
}

void clearLabels(QList<std::pair<double, QGraphicsSimpleTextItem *>> &labels)
{
    // Deleting an item also takes it out of the chart and its scene, so only the list is left to
    // empty.
    for (const auto &[value, item] : labels)
        delete item;
    labels.clear();
}

// Centres `item` on `at`, turned by `degrees` around its own centre.
void centreOn(QGraphicsSimpleTextItem *item, QPointF at, qreal degrees = 0)
{
    const QRectF box = item->boundingRect();
    item->setTransformOriginPoint(box.center());
    item->setRotation(degrees);
    // The position is that of the item's origin, not of its centre: a box of 20 by 12 starting at
    // the origin, centred on (15, 40), is put at (5, 34). The rotation keeps that centre where it
    // is.
    item->setPos(at - box.center());
}

} // namespace

EvolutionPlot::EvolutionPlot(QWidget *parent)
    : QChartView(parent)
{
    // A picture with tooltips under the pointer: no Tab stop.
    setFocusPolicy(Qt::NoFocus);
    _chart = new QChart;
    _chart->legend()->hide();
    _chart->setBackgroundVisible(false);
    _chart->setPlotAreaBackgroundVisible(false);
    // The axes are hidden (they only map values), so the plot area is the chart less these
    // margins: the rooms of the labels.
    _chart->setMargins(QMargins(leftRoom, topRoom, rightRoom, bottomRoom));
    _chart->layout()->setContentsMargins(0, 0, 0, 0);
    _chart->setBackgroundRoundness(0);
    // The view owns the chart; the one it made for itself is only released, not deleted.
    QChart *made = chart();
    setChart(_chart);
    delete made;
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(Qt::NoBrush);
    setStyleSheet(QStringLiteral("background: transparent"));
    setFixedHeight(plotHeight);
    setMouseTracking(true);
    // Without tracking, moves would be reported only while a button is held; the viewport is the
    // widget that receives them.
    viewport()->setMouseTracking(true);

    _x = new QValueAxis;
    _x->setVisible(false);
    _y = new QValueAxis;
    _y->setVisible(false);
    _chart->addAxis(_x, Qt::AlignBottom);
    _chart->addAxis(_y, Qt::AlignLeft);
    const QPen frame(QColor::fromRgba(DashboardColors::frame), 1);
    _left = new QGraphicsLineItem(_chart);
    _bottom = new QGraphicsLineItem(_chart);
    for (QGraphicsLineItem *side : {_left, _bottom}) {
        side->setPen(frame);
        side->setZValue(10);
    }
    // The callback comes last, so that whoever maps points in it finds the frame and labels
    // already at their new places.
    connect(_chart, &QChart::plotAreaChanged, this, [this] {
        placeFrame();
        placeLabels();
        if (onPlotAreaChanged)
            onPlotAreaChanged();
    });
}

// Aims at about four intervals, rounding a quarter of the span up to 1, 2, 2.5, 5 or 10 times a
// power of ten. A span of 900 gives 225, whose magnitude is 100, so the step is 250. A span of
// 2400 gives 600, above 5 times 100, so the step is 1000.
double EvolutionPlot::labelStep(const ChartRange &range)
{
    const double span = range.max - range.min;
    // Written as a negation so that a NaN span is caught along with an empty or reversed one; the
    // logarithm below needs a positive number.
    if (!(span > 0))
        return 1;
    const double raw = span / 4;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double nice : {1.0, 2.0, 2.5, 5.0}) {
        if (raw <= nice * magnitude)
            return nice * magnitude;
    }
    return 10 * magnitude;
}

void EvolutionPlot::setVerticalRange(const ChartRange &range)
{
    _y->setRange(range.min, range.max);
    const double step = labelStep(range);
    clearLabels(_yLabels);
    qDeleteAll(_grid);
    _grid.clear();
    QPen dashed(QColor::fromRgba(DashboardColors::blueGrey), 0.4);
    // Dashes of 8 px and gaps of 4 px, in units of the pen's width.
    dashed.setDashPattern({8 / 0.4, 4 / 0.4});
    // Starts at the first multiple of the step inside the range: from -300 to 900 the step is 500,
    // and the labels are 0 and 500. The small tolerance keeps a last label that falls on the
    // maximum when repeated addition has drifted slightly past it.
    for (double v = std::ceil(range.min / step) * step; v <= range.max + step * 1e-9; v += step) {
        // Turns a rounding remainder, or the negative zero that ceil gives for -0.6, into a plain
        // 0 before the label's text is made.
        const double value = std::abs(v) < step * 1e-9 ? 0.0 : v;
        _yLabels << std::pair{value, labelItem(_chart, ChartAxisText::amountLabel(value))};
        auto *line = new QGraphicsLineItem(_chart);
        line->setPen(dashed);
        line->setZValue(5);
        // Each label gets its line in the same pass: placeLabels uses one index for both lists.
        _grid << line;
    }
    placeLabels();
}

void EvolutionPlot::setHorizontal(double min, double max,
                                  const QList<std::pair<double, QString>> &labels)
{
    _x->setRange(min, max);
    clearLabels(_xLabels);
    for (const auto &[value, text] : labels)
        _xLabels << std::pair{value, labelItem(_chart, text)};
    placeLabels();
}

void EvolutionPlot::setAnimation(int ms, const QEasingCurve &curve)
{
    _chart->setAnimationOptions(kit::immediateAnimations() ? QChart::NoAnimation
                                                           : QChart::SeriesAnimations);
    _chart->setAnimationDuration(ms);
    _chart->setAnimationEasingCurve(curve);
}

QStringList EvolutionPlot::xLabels() const
{
    QStringList texts;
    for (const auto &[value, item] : _xLabels)
        texts << item->text();
    return texts;
}

QStringList EvolutionPlot::yLabels() const
{
    QStringList texts;
    for (const auto &[value, item] : _yLabels)
        texts << item->text();
    return texts;
}

QPointF EvolutionPlot::toViewport(QPointF value, QAbstractSeries *series) const
{
    // Goes from chart to scene to viewport coordinates; mapFromScene gives whole pixels, so the
    // result has no fractions.
    return mapFromScene(_chart->mapToScene(_chart->mapToPosition(value, series)));
}

void EvolutionPlot::placeLabels()
{
    const QRectF plot = _chart->plotArea();
    const auto position = [this, &plot](double x, double y) {
        // Through the axes' ranges, whatever series there are.
        const double fx = (x - _x->min()) / (_x->max() - _x->min());
        // With a range of 0 to 1000, the value 250 gives 0.25 and lands 16.5 px above the bottom
        // of a plot 66 high. The fraction is subtracted because y grows downwards on screen.
        const double fy = (y - _y->min()) / (_y->max() - _y->min());
        return QPointF(plot.left() + fx * plot.width(), plot.bottom() - fy * plot.height());
    };
    for (qsizetype i = 0; i < _yLabels.size(); ++i) {
        const qreal y = position(_x->min(), _yLabels[i].first).y();
        // Centred in the room kept at the left of the plot, at the same height as its grid line.
        centreOn(_yLabels[i].second, QPointF(plot.left() - leftRoom / 2.0, y), -45);
        _grid[i]->setLine(QLineF(plot.left(), y, plot.right(), y));
    }
    for (const auto &[value, item] : _xLabels)
        centreOn(item, QPointF(position(value, _y->min()).x(), plot.bottom() + bottomRoom / 2.0));
}

void EvolutionPlot::placeFrame()
{
    const QRectF plot = _chart->plotArea();
    _left->setLine(QLineF(plot.bottomLeft(), plot.topLeft()));
    _bottom->setLine(QLineF(plot.bottomLeft(), plot.bottomRight()));
}

void EvolutionPlot::mouseMoveEvent(QMouseEvent *event)
{
    QChartView::mouseMoveEvent(event);
    if (onHover)
        onHover(event->position());
}

// A press reports its point too, so that one with no move before it still reaches onHover.
void EvolutionPlot::mousePressEvent(QMouseEvent *event)
{
    QChartView::mousePressEvent(event);
    if (onHover)
        onHover(event->position());
}

void EvolutionPlot::leaveEvent(QEvent *event)
{
    QChartView::leaveEvent(event);
    if (onHover)
        onHover(std::nullopt);
}
