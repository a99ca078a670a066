/*
 * Draws the validated and paid amounts per month as two lines, each with a filled area and a thin
 * shadow. `rebuild` copies the shared series into spot lists, then either replaces the points of
 * the drawn series or creates them anew, and sets the axes. The drawn lines point back at those
 * spot lists, which the shadows and the hover tooltip read too. The shadows depend on the plot's
 * height, so they are placed again whenever the plot area changes as well as after each rebuild.
 */
#include "app/screens/dashboard/charts/AnnualRequestEvolutionChart.h"

#include "app/screens/dashboard/charts/ChartTooltip.h"
#include "app/screens/dashboard/charts/DashboardColors.h"
#include "app/screens/dashboard/charts/EvolutionPlot.h"
#include "common/core/values/Currency.h"
#include "common/core/values/Date.h"
#include "common/widgets/charts/ZuLegend.h"

#include <QAreaSeries>
#include <QChart>
#include <QEasingCurve>
#include <QLineSeries>
#include <QValueAxis>

#include <cmath>

namespace {

// A null series gives an empty list, which is treated like a series without points.
QList<QPointF> spotsOf(const std::shared_ptr<const serieChartXY> &serie)
{
    QList<QPointF> spots;
    if (serie) {
        for (const dataChartXY &point : serie->points)
            spots << QPointF(point.x, point.y);
    }
    return spots;
}

} // namespace

AnnualRequestEvolutionChart::AnnualRequestEvolutionChart(
    std::shared_ptr<const serieChartXY> validated, std::shared_ptr<const serieChartXY> paid,
    QWidget *parent)
    : EvolutionChartFrame(QStringLiteral("Evolution annuelle des demandes"), parent)
    , _validated(std::move(validated))
    , _paid(std::move(paid))
{
    _legend->setOptions(3, {{DashboardColors::amber, QStringLiteral("validées"), true},
                            {DashboardColors::lightGreen, QStringLiteral("payées"), true}});
    _plot->onHover = [this](std::optional<QPointF> at) { hover(at); };
    _plot->onPlotAreaChanged = [this] { placeShadows(); };
    rebuild();
}

AnnualRequestEvolutionChart::~AnnualRequestEvolutionChart() = default;

// Has to be called after the shared series change, as nothing here watches them. The order
// matters: spots first, then the drawn series, then the axes, then the shadows, which need both
// the lines and the new range.
void AnnualRequestEvolutionChart::rebuild()
{
    _validatedSpots = spotsOf(_validated);
    _paidSpots = spotsOf(_paid);
    serieChartXY validated = _validated ? *_validated : serieChartXY();
    serieChartXY paid = _paid ? *_paid : serieChartXY();
    _range = ChartAxisText::verticalRange({validated, paid});

    setWaiting(_validatedSpots.isEmpty() && _paidSpots.isEmpty());
    _plot->setAnimation(animationMs, QEasingCurve(QEasingCurve::Linear));
    // Empty series get no line. The addresses taken are those of the two member lists, which stay
    // the same from one rebuild to the next and so identify the series.
    QList<std::pair<QList<QPointF> *, QRgb>> wanted;
    if (!_validatedSpots.isEmpty())
        wanted << std::pair{&_validatedSpots, DashboardColors::amber};
    if (!_paidSpots.isEmpty())
        wanted << std::pair{&_paidSpots, DashboardColors::lightGreen};
    // Same shape means the same series in the same order, each with as many points as when it was
    // drawn. Going from 12 points to 12 new ones keeps the series; going from 3 to 4, or a first
    // paid amount appearing, draws everything again.
    bool sameShape = wanted.size() == _lines.size();
    for (qsizetype i = 0; sameShape && i < wanted.size(); ++i)
        sameShape =
            _lines[i].spots == wanted[i].first && _lines[i].count == wanted[i].first->size();
    if (sameShape) {
        // New values on the same series: the chart animates from the old ones.
        for (const Line &line : std::as_const(_lines)) {
            // The line and the area's upper edge are updated here; the shadow follows in
            // `placeShadows` below.
            line.line->replace(*line.spots);
            line.area->upperSeries()->replace(*line.spots);
        }
    } else {
        // The chart deletes the series it removes, so the pointers in `_lines` are dead from here
        // and the list has to be cleared with them.
        _plot->chart()->removeAllSeries();
        _lines.clear();
        for (const auto &[spots, color] : wanted)
            addLine(*spots, color);
    }

    // The horizontal range covers the spots of both lines; `first` keeps the initial zeros from
    // counting as a spot.
    double minX = 0;
    double maxX = 0;
    bool first = true;
    for (const QList<QPointF> *spots : {&_validatedSpots, &_paidSpots}) {
        for (const QPointF &spot : *spots) {
            minX = first ? spot.x() : std::min(minX, spot.x());
            maxX = first ? spot.x() : std::max(maxX, spot.x());
            first = false;
        }
    }
    // Keeps the axis from having no width: a single spot at 3 gives 3 to 4, and no spots at all
    // give 0 to 1.
    if (maxX <= minX)
        maxX = minX + 1;
    QList<std::pair<double, QString>> labels;
    // One label per whole number in the range, starting at the first one not below `minX`: 1 to 12
    // gives twelve labels.
    for (double x = std::ceil(minX); x <= maxX; x += 1)
        labels << std::pair{x, ChartAxisText::monthLabel(int(x))};
    _plot->setHorizontal(minX, maxX, labels);
    _plot->setVerticalRange(_range);
    placeShadows();
    // Empties the tooltip, which could still show amounts of the previous series.
    _tooltip->showEntries({}, {});
}

// Keeps the address of `spots` in the new `Line`, so it has to be one of the member lists and
// never a temporary.
void AnnualRequestEvolutionChart::addLine(QList<QPointF> &spots, QRgb color)
{
    QChart *chart = _plot->chart();
    // The series must belong to the chart before an axis can be attached to it, and it needs both
    // axes to be drawn in the plot's values.
    auto attach = [this, chart](QAbstractSeries *series) {
        chart->addSeries(series);
        series->attachAxis(_plot->xAxis());
        series->attachAxis(_plot->yAxis());
    };
    // Drawn in order: the filled area, the shadow, the line.
    auto *upper = new QLineSeries;
    auto *zero = new QLineSeries;
    for (const QPointF &spot : spots) {
        upper->append(spot);
        zero->append(spot.x(), 0);
    }
    auto *area = new QAreaSeries(upper, zero);
    // Makes the two edges children of the area, so they are deleted with it when the chart removes
    // its series.
    upper->setParent(area);
    zero->setParent(area);
    area->setPen(Qt::NoPen);
    QColor fill = QColor::fromRgba(color);
    fill.setAlpha(areaAlpha);
    area->setBrush(fill);
    attach(area);

    // Starts on the same points as the line; `placeShadows` then moves it down.
    auto *shadow = new QLineSeries;
    shadow->setPen(QPen(QColor::fromRgba(shadowColor), 2));
    shadow->append(spots);
    attach(shadow);

    auto *line = new QLineSeries;
    line->setPen(QPen(QColor::fromRgba(color), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    line->append(spots);
    attach(line);
    // The point count is stored because `spots` already holds the new values when the next rebuild
    // compares shapes.
    _lines << Line{&spots, int(spots.size()), area, line, shadow};
}

void AnnualRequestEvolutionChart::placeShadows()
{
    // The shadow lies 1 px under its line: one pixel in values of the vertical axis.
    const qreal plotHeight = _plot->chart()->plotArea().height();
    // Before the plot has a height there is nothing to divide by; the plot area callback calls
    // this again once it changes.
    if (plotHeight <= 0)
        return;
    // With a range of 0 to 2000 on a plot 200 high, one pixel is worth 10, so a spot at 500 gets
    // its shadow at 490.
    const qreal pixel = (_range.max - _range.min) / plotHeight;
    for (const Line &line : std::as_const(_lines)) {
        QList<QPointF> shifted;
        for (const QPointF &spot : *line.spots)
            shifted << QPointF(spot.x(), spot.y() - pixel);
        line.shadow->replace(shifted);
    }
}

QPointF AnnualRequestEvolutionChart::spotPosition(int line, int index) const
{
    const QList<QPointF> &spots = line == 0 ? _validatedSpots : _paidSpots;
    for (const Line &l : _lines) {
        if (l.spots == &spots && index >= 0 && index < spots.size())
            return QPointF(fromPlot(_plot->toViewport(spots[index], l.line)));
    }
    return {};
}

// Without a pointer position, or while the chart waits for data, the tooltip is emptied. Otherwise
// each line contributes at most one entry, and the height of the pointer plays no part in the
// choice.
void AnnualRequestEvolutionChart::hover(std::optional<QPointF> at)
{
    if (!at || isWaiting()) {
        _tooltip->showEntries({}, {});
        return;
    }
    // For each line, the spot nearest the pointer along x, when within the touch distance.
    QList<ChartTooltip::Entry> entries;
    qreal top = 0;
    for (const Line &line : std::as_const(_lines)) {
        int nearest = -1;
        // Starting from the touch distance makes it the limit: a spot exactly that far still
        // counts, one further does not. On a tie the later spot wins.
        qreal best = touchDistance;
        for (int i = 0; i < line.spots->size(); ++i) {
            const QPointF spot = _plot->toViewport((*line.spots)[i], line.line);
            const qreal distance = std::abs(spot.x() - at->x());
            if (distance <= best) {
                best = distance;
                nearest = i;
            }
        }
        if (nearest < 0)
            continue;
        const QPointF spot = (*line.spots)[nearest];
        const int month = int(spot.x());
        // The month name needs a whole number from 1 to 12: 3 gets its name, while 3.5 or 13 gets
        // an empty text.
        entries << ChartTooltip::Entry{
            Currency::formatToString(spot.y()),
            month >= 1 && month <= 12 && month == spot.x() ? Date::getMonthName(month) : QString()};
        // `top` ends as the smallest y, the highest of the chosen spots on screen. The first entry
        // sets it, as the initial 0 would otherwise always win the minimum.
        const qreal y = QPointF(fromPlot(_plot->toViewport(spot, line.line))).y();
        top = entries.size() == 1 ? y : std::min(top, y);
    }
    // The pointer's x is in viewport coordinates and is shifted to this widget's, while `top` has
    // already been through `fromPlot`. The anchor lies 4 px above the highest spot.
    const QPoint anchor(qRound(at->x()) + _plot->viewport()->mapTo(this, QPoint()).x(),
                        qRound(top) - 4);
    _tooltip->showEntries(entries, anchor);
}
