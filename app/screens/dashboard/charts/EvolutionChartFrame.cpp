/*
 * Stacks a title, a plot place of fixed height and a legend in one column, and decides which of
 * three pages fills that place. setWaiting and setNotice each record their own state, one in a
 * flag and the other in the notice's text. Both leave the choice to showPlace, so they can be
 * called in either order.
 */
#include "app/screens/dashboard/charts/EvolutionChartFrame.h"

#include "app/screens/dashboard/charts/ChartTooltip.h"
#include "app/screens/dashboard/charts/DashboardColors.h"
#include "app/screens/dashboard/charts/EvolutionPlot.h"
#include "common/widgets/charts/ZuLegend.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/feedback/ZuBusyIndicator.h"

#include <QStackedLayout>
#include <QVBoxLayout>

EvolutionChartFrame::EvolutionChartFrame(const QString &title, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _title = new ZuText(title, {.textAlign = ZuTextAlign::center,
                                .textColor = DashboardColors::titleBlue,
                                .textFontSize = 12});
    column->addWidget(_title);

    auto *area = new QWidget;
    area->setFixedHeight(EvolutionPlot::plotHeight);
    _stack = new QStackedLayout(area);
    auto *waiting = new QWidget;
    auto *centre = new QVBoxLayout(waiting);
    centre->addWidget(new ZuBusyIndicator, 0, Qt::AlignCenter);
    // The order of addition gives the page numbers that isWaiting and showPlace rely on: 0
    // waiting, 1 plot, 2 notice. The first page added is the current one, which agrees with
    // _waiting starting as true.
    _stack->addWidget(waiting);
    _plot = new EvolutionPlot;
    _stack->addWidget(_plot);
    _notice = new ZuText(QString(), {.multiLines = true,
                                     .textAlign = ZuTextAlign::center,
                                     .textColor = DashboardColors::noticeRed,
                                     .textExpanded = true,
                                     .textFontSize = 12,
                                     .textMargin = QMargins(10, 10, 10, 10)});
    auto *noticePlace = new QWidget;
    auto *noticeCentre = new QVBoxLayout(noticePlace);
    noticeCentre->addWidget(_notice, 0, Qt::AlignCenter);
    _stack->addWidget(noticePlace);
    column->addWidget(area);

    _legend = new ZuLegend(3, {});
    column->addWidget(_legend);
    _tooltip = new ChartTooltip(this);
}

QString EvolutionChartFrame::title() const
{
    return _title->text();
}

// Tells which page shows, not what the flag holds: under a notice it is false even after
// setWaiting(true).
bool EvolutionChartFrame::isWaiting() const
{
    return _stack->currentIndex() == 0;
}

void EvolutionChartFrame::setWaiting(bool waiting)
{
    _waiting = waiting;
    showPlace();
}

void EvolutionChartFrame::setNotice(const QString &notice)
{
    _notice->setText(notice);
    showPlace();
}

void EvolutionChartFrame::showPlace()
{
    const bool notice = !_notice->text().isEmpty();
    _stack->setCurrentIndex(notice ? 2 : _waiting ? 0 : 1);
    // The plot is out of sight, so the tooltip is left with no entries about its points.
    if (notice || _waiting)
        _tooltip->showEntries({}, {});
}

QPoint EvolutionChartFrame::fromPlot(QPointF viewportPoint) const
{
    // mapTo needs this frame to be an ancestor of the viewport, which the nested layouts ensure.
    return _plot->viewport()->mapTo(this, viewportPoint.toPoint());
}
