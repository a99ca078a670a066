/*
 * Draws one group of bars per month from a shared list of series and finds the bar under the
 * pointer. `rebuild()` sizes the groups by the longest serie, then writes values, brushes, legend
 * and axes; `placeBars()` turns the fixed pixel width into the fraction of a group that Qt Charts
 * takes, again whenever the plot area changes. The gap between bars is a clear part of each bar's
 * brush, so `barBrush()`, `placeBars()` and `barRect()` must agree on the same slot of bar plus
 * space.
 */
#include "app/screens/dashboard/charts/AnnualTurnoverEvolutionChart.h"

#include "app/screens/dashboard/charts/ChartTooltip.h"
#include "app/screens/dashboard/charts/DashboardColors.h"
#include "app/screens/dashboard/charts/EvolutionPlot.h"
#include "common/core/values/Currency.h"
#include "common/core/values/Date.h"
#include "common/core/values/Numeric.h"
#include "common/widgets/charts/ZuLegend.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QEasingCurve>
#include <QLinearGradient>
#include <QValueAxis>

namespace {

// Control points (0.42, 0) and (1, 1) give a slow start that gathers speed; the last point is (1,
// 1) because an easing spline has to end there.
QEasingCurve easeIn()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(1, 1), QPointF(1, 1));
    return curve;
}

// A touch on a bar of 0 still counts within this distance of its base.
constexpr qreal touchSlack = 4;

// The serie's colour over the middle of its slot, clear over the space at each side (the
// slot is bar + space wide).
QBrush barBrush(QRgb color)
{
    // With bars of 10 and a space of 2 this is 1 / 12, about 0.083: 1 px of the 12 px slot stays
    // clear at each side.
    constexpr qreal edge =
        AnnualTurnoverEvolutionChart::barsSpace / 2.0 /
        (AnnualTurnoverEvolutionChart::barWidth + AnnualTurnoverEvolutionChart::barsSpace);
    // Two stops this close together make a hard edge instead of a fade.
    constexpr qreal sharp = 1e-4;
    QLinearGradient fill(0, 0, 1, 0);
    // Stops are fractions of the filled rectangle, so the same brush fits a bar of any size.
    fill.setCoordinateMode(QGradient::ObjectBoundingMode);
    const QColor clear(Qt::transparent);
    const QColor solid = QColor::fromRgba(color);
    fill.setColorAt(0, clear);
    fill.setColorAt(edge - sharp, clear);
    fill.setColorAt(edge, solid);
    fill.setColorAt(1 - edge, solid);
    fill.setColorAt(1 - edge + sharp, clear);
    fill.setColorAt(1, clear);
    return QBrush(fill);
}

} // namespace

AnnualTurnoverEvolutionChart::AnnualTurnoverEvolutionChart(
    std::shared_ptr<const QList<serieChartXY>> series, QWidget *parent)
    : EvolutionChartFrame(QStringLiteral("Evolution annuelle du chiffre d'affaire"), parent)
    , _series(std::move(series))
{
    _plot->onHover = [this](std::optional<QPointF> at) { hover(at); };
    // The bar width is stored as a fraction of a group, so a resized plot needs a new fraction to
    // keep the same pixels.
    _plot->onPlotAreaChanged = [this] { placeBars(); };
    rebuild();
}

AnnualTurnoverEvolutionChart::~AnnualTurnoverEvolutionChart() = default;

void AnnualTurnoverEvolutionChart::rebuild()
{
    // A null list counts as an empty one: no groups, and the frame is set to waiting.
    const QList<serieChartXY> series = _series ? *_series : QList<serieChartXY>();
    int groups = 0;
    for (const serieChartXY &serie : series)
        groups = std::max(groups, int(serie.points.size()));
    _range = ChartAxisText::verticalRange(series);
    setWaiting(groups == 0);
    _plot->setAnimation(animationMs, easeIn());

    // One set per serie: Qt Charts draws the sets of a bar series side by side in each group.
    // With as many series and groups as before, the sets take the new values and the chart
    // animates from the old ones.
    const bool sameShape = _bars && _bars->count() == series.size() && groups == _groups;
    if (!sameShape) {
        // The chart deletes the series it removes, so `_bars` must be replaced at once.
        _plot->chart()->removeAllSeries();
        _bars = new QBarSeries;
        for (qsizetype k = 0; k < series.size(); ++k) {
            auto *set = new QBarSet(QString());
            set->setPen(Qt::NoPen);
            // Gives each set its full length, because `replace()` below needs an existing index.
            for (int j = 0; j < groups; ++j)
                set->append(0.0);
            _bars->append(set);
        }
        _plot->chart()->addSeries(_bars);
        _bars->attachAxis(_plot->xAxis());
        _bars->attachAxis(_plot->yAxis());
    }
    _groups = groups;

    QList<ZuLegendItem> items;
    for (qsizetype k = 0; k < series.size(); ++k) {
        const serieChartXY &serie = series[k];
        // Legend and bars share this one value; a serie without colour gets a new draw at each
        // rebuild.
        const QRgb color = serie.color.value_or(
            DashboardColors::palette[Numeric::getRandomInt(DashboardColors::palette.size() - 1)]);
        items << ZuLegendItem{color, serie.label, true};
        QBarSet *set = _bars->barSets().at(k);
        set->setLabel(serie.label);
        set->setBrush(barBrush(color));
        // A serie shorter than the longest is padded with 0: with 5 points among 12 groups,
        // indexes 5 to 11 are reset, which also clears values kept from the last rebuild.
        for (int j = 0; j < _groups; ++j)
            set->replace(j, j < serie.points.size() ? serie.points[j].y : 0.0);
    }
    _legend->setOptions(3, items);

    QList<std::pair<double, QString>> labels;
    for (int j = 0; j < _groups; ++j)
        labels << std::pair{double(j), ChartAxisText::monthLabel(j + 1)};
    // Groups are centred on 0, 1, 2 and so on, so 12 of them span -0.5 to 11.5; with none the span
    // is still one unit wide.
    _plot->setHorizontal(-0.5, std::max(_groups, 1) - 0.5, labels);
    _plot->setVerticalRange(_range);
    // The number of sets or groups may have changed while the plot area did not, so the callback
    // alone would not be enough.
    placeBars();
    _tooltip->showEntries({}, {});
}

// Two series in 12 groups on a 720 px plot need 24 px of each 60 px group, a bar width of 0.4.
void AnnualTurnoverEvolutionChart::placeBars()
{
    const qreal plotWidth = _plot->chart()->plotArea().width();
    if (!_bars || _groups == 0 || plotWidth <= 0)
        return;
    // Each set gets a slot of bar + space pixels; its brush leaves the space clear.
    _bars->setBarWidth(_bars->count() * (barWidth + barsSpace) / (plotWidth / _groups));
}

// Does no range check: callers pass a group and a serie that exist.
qreal AnnualTurnoverEvolutionChart::valueOf(int group, int serie) const
{
    return _bars->barSets().at(serie)->at(group);
}

// Slots are laid out around the group's centre x. With two series, serie 0 covers x - 11 to x - 1
// and serie 1 covers x + 1 to x + 11, leaving the 2 px space between them.
QRectF AnnualTurnoverEvolutionChart::barRect(int group, int serie) const
{
    if (isWaiting() || !_bars || group < 0 || group >= _groups || serie < 0 ||
        serie >= _bars->count())
        return {};
    const QPointF top =
        QPointF(fromPlot(_plot->toViewport(QPointF(group, valueOf(group, serie)), _bars)));
    const QPointF base = QPointF(fromPlot(_plot->toViewport(QPointF(group, 0), _bars)));
    const qreal slot = barWidth + barsSpace;
    const qreal left = top.x() - _bars->count() * slot / 2 + serie * slot + barsSpace / 2.0;
    // A negative value lies below the base line, so the two ends are sorted to keep the height
    // positive.
    return QRectF(QPointF(left, std::min(top.y(), base.y())),
                  QPointF(left + barWidth, std::max(top.y(), base.y())));
}

void AnnualTurnoverEvolutionChart::hover(std::optional<QPointF> at)
{
    if (at && !isWaiting()) {
        const QPointF point = QPointF(fromPlot(*at));
        for (int j = 0; j < _groups; ++j) {
            for (int k = 0; k < _bars->count(); ++k) {
                const QRectF bar = barRect(j, k);
                // A bar of 0 has no height and could not contain a point; the slack makes it 8 px
                // tall here.
                if (!bar.adjusted(0, -touchSlack, 0, touchSlack).contains(point))
                    continue;
                const qreal value = valueOf(j, k);
                _tooltip->showEntries(
                    {{Currency::formatToString(value), Date::getMonthName(j + 1)}},
                    QPoint(qRound(bar.center().x()), qRound(bar.top()) - 4));
                return;
            }
        }
    }
    _tooltip->showEntries({}, {});
}
