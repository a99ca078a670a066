#pragma once

#include <QString>
#include <QWidget>

class ChartTooltip;
class EvolutionPlot;
class QStackedLayout;
class ZuLegend;
class ZuText;

// The column shared by the dashboard's bar and line charts: the title (12, blue, centred),
// the 100-high plot area or, while there is nothing to plot, a waiting indicator in its
// place, and a legend in 3 columns; the tooltip floats over the whole column. A notice (why
// the figures could not be read) takes the plot's place before anything else.
class EvolutionChartFrame : public QWidget
{
    Q_OBJECT
public:
    QString title() const;
    EvolutionPlot *plot() const { return _plot; }
    ZuLegend *legend() const { return _legend; }
    ChartTooltip *tooltip() const { return _tooltip; }
    // The waiting indicator stands in the plot's place.
    bool isWaiting() const;
    // Shows `notice` in the plot's place, instead of the plot or the waiting indicator; an
    // empty text gives the place back.
    void setNotice(const QString &notice);
    ZuText *notice() const { return _notice; }

protected:
    EvolutionChartFrame(const QString &title, QWidget *parent);

    void setWaiting(bool waiting);
    // A point of the plot's viewport in this control's coordinates.
    QPoint fromPlot(QPointF viewportPoint) const;

    EvolutionPlot *_plot = nullptr;
    ZuLegend *_legend = nullptr;
    ChartTooltip *_tooltip = nullptr;

private:
    void showPlace();

    ZuText *_title = nullptr;
    ZuText *_notice = nullptr;
    QStackedLayout *_stack = nullptr;
    bool _waiting = true;
};
