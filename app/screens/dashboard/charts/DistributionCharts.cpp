/*
 * Lays out two pies, each beside its figures, and swaps them for a red notice when one is set.
 * Both charts share the dashboard's record: the pies point into it, while the count lines and the
 * legend are rewritten by `rebuild()`, which must be called after the record changes. Construction
 * follows a fixed order, since the notice is added to the layout that `layOut()` creates and
 * `rebuild()` uses the widgets made before it. The notice's height is set by hand, after each
 * change of notice or size.
 */
#include "app/screens/dashboard/charts/DistributionCharts.h"

#include "app/screens/dashboard/charts/DashboardColors.h"
#include "common/core/values/Strings.h"
#include "common/widgets/charts/ZuChartPie.h"
#include "common/widgets/charts/ZuLegend.h"
#include "common/widgets/display/ZuText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A round dot of 15 in front of a legend line.
class LegendDot : public QWidget
{
public:
    static constexpr int size = 15;

    // The fixed size keeps the layout from stretching the dot into an ellipse.
    explicit LegendDot(QRgb color)
        : _color(color)
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(_color));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QRgb _color;
};

// The explicit `hide()` matters: Qt shows child widgets along with their parent unless they were
// hidden themselves. A hidden title also takes no room in the column.
ZuText *hiddenTitle(const QString &text)
{
    auto *title = new ZuText(text, {.textColor = DashboardColors::titleBlue, .textFontSize = 12});
    title->hide();
    return title;
}

// The number and the text after it start empty; `rebuild()` fills them in and keeps the other
// options.
ZuText *countLine(const QString &caption)
{
    return new ZuText(QString(), {.textAbove = caption,
                                  .textAboveFontSize = 12,
                                  .textAfterFontSize = 12,
                                  .textColor = DashboardColors::grey,
                                  .textFontSize = 20,
                                  .textFontWeight = 600});
}

// The pie, then `side`, centred in a row; `title` above, hidden.
void layOut(QWidget *chart, ZuText *title, ZuChartPie *pie, QWidget *side)
{
    // The layout is installed on the chart, so the widgets added to it become the chart's children
    // and are deleted with it.
    auto *column = new QVBoxLayout(chart);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(title);
    auto *row = new QHBoxLayout;
    // Equal stretches at both ends keep the pie and its side widget together in the middle.
    row->addStretch(1);
    row->addWidget(pie);
    row->addWidget(side);
    row->addStretch(1);
    column->addLayout(row);
}

// The red notice that takes a chart's place when its figures could not be read, hidden.
ZuText *distributionNotice(QWidget *chart, int width)
{
    // Wrapped text has a height that depends on its width, which is why `fitDistributionNotice()`
    // goes with this widget.
    auto *notice = new ZuText(QString(), {.multiLines = true,
                                          .textAlign = ZuTextAlign::center,
                                          .textColor = DashboardColors::noticeRed,
                                          .textExpanded = true,
                                          .textFontSize = 12,
                                          .textMargin = QMargins(10, 10, 10, 10)});
    notice->setMaximumWidth(width);
    notice->hide();
    static_cast<QVBoxLayout *>(chart->layout())->addWidget(notice);
    return notice;
}

// The notice's height for the width it is given: the column it sits in asks none.
void fitDistributionNotice(QWidget *chart, ZuText *notice, int width)
{
    // `isVisibleTo()` asks whether the notice would show along with the chart, so the height is
    // right even before the chart is on screen. A hidden notice gets 0 and reserves no room.
    const int height =
        notice->isVisibleTo(chart) ? notice->heightForWidth(std::min(chart->width(), width)) : 0;
    // Setting a new minimum triggers another layout pass, and this runs from `resizeEvent()`, so
    // an unchanged height is left alone. A negative height, Qt's answer when height does not
    // depend on width, is raised to 0.
    if (height != notice->minimumHeight())
        notice->setMinimumHeight(std::max(height, 0));
}

// The returned pointer aims at one member but shares ownership of the whole record, so the record
// lives as long as a pie holds it. Nothing is copied, and a null record gives a null pie serie.
template <typename Member>
std::shared_ptr<const seriePieCharts> pieOf(const std::shared_ptr<const DashboardChartData> &data,
                                            Member member)
{
    // Shares the dashboard's record: the pie reads the live serie.
    return data ? std::shared_ptr<const seriePieCharts>(data, &((*data).*member)) : nullptr;
}

} // namespace

CustomerDistributionChart::CustomerDistributionChart(std::shared_ptr<const DashboardChartData> data,
                                                     QWidget *parent)
    : QWidget(parent)
    , _data(std::move(data))
{
    _title = hiddenTitle(QStringLiteral("Situation des clients"));
    _pie = new ZuChartPie(pieOf(_data, &DashboardChartData::customerPie));
    // The pie and this widget are the two parts a notice replaces; holding the dots and counts in
    // one widget lets a single call hide them all.
    auto *lines = new QWidget;
    _lines = lines;
    auto *centred = new QVBoxLayout(lines);
    centred->setContentsMargins(0, 0, 0, 0);
    auto *column = new QGridLayout;
    // The stretches above and below centre the two lines vertically beside the pie.
    centred->addStretch(1);
    centred->addLayout(column);
    centred->addStretch(1);
    _registered = countLine(QStringLiteral("Clients inscrits"));
    _nonRegistered = countLine(QStringLiteral("Clients non inscrits"));
    // The dots use the colours `buildCustomerPie()` gives the slices. Registered customers come
    // first here although they are the second item of the pie.
    column->addWidget(new LegendDot(DashboardColors::blueAccent), 0, 0, Qt::AlignCenter);
    column->addWidget(_registered, 0, 1);
    column->addWidget(new LegendDot(DashboardColors::blueAccent60), 1, 0, Qt::AlignCenter);
    column->addWidget(_nonRegistered, 1, 1);
    layOut(this, _title, _pie, lines);
    _notice = distributionNotice(this, noticeWidth);
    rebuild();
}

// An empty text removes the notice and brings the pie and the counts back.
void CustomerDistributionChart::setNotice(const QString &notice)
{
    _notice->setText(notice);
    _notice->setVisible(!notice.isEmpty());
    _pie->setVisible(notice.isEmpty());
    _lines->setVisible(notice.isEmpty());
    // Comes after the visibility changes, because the height is 0 for a hidden notice.
    fitNotice();
}

// A narrower chart wraps the notice onto more lines, so its height is worked out again at each
// resize.
void CustomerDistributionChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitNotice();
}

void CustomerDistributionChart::fitNotice()
{
    fitDistributionNotice(this, _notice, noticeWidth);
}

QString CustomerDistributionChart::shareText(double share)
{
    return u'(' + Strings::formatRateToString(share) + u')';
}

void CustomerDistributionChart::rebuild()
{
    // Without a record the default one is used, so both lines show a count of 0.
    const DashboardChartData data = _data ? *_data : DashboardChartData();
    auto update = [](ZuText *line, int count, double share) {
        // Starts from the line's present options so that caption, colour and sizes survive; only
        // the share is replaced.
        ZuText::Options options = line->options();
        options.textAfter = shareText(share);
        line->setOptions(QString::number(count), options);
    };
    update(_registered, data.registeredCount, data.registeredShare);
    update(_nonRegistered, data.nonRegisteredCount, data.nonRegisteredShare);
    _pie->rebuild();
}

RequestStatusDistributionChart::RequestStatusDistributionChart(
    std::shared_ptr<const DashboardChartData> data, QWidget *parent)
    : QWidget(parent)
    , _data(std::move(data))
{
    _title = hiddenTitle(QStringLiteral("Statuts des demandes"));
    _pie = new ZuChartPie(pieOf(_data, &DashboardChartData::statusPie));
    // Starts without entries; `rebuild()` at the end of the constructor supplies them.
    _legend = new ZuLegend(1, {});
    _legend->setFixedWidth(legendWidth);
    layOut(this, _title, _pie, _legend);
    _notice = distributionNotice(this, CustomerDistributionChart::noticeWidth);
    rebuild();
}

// Same exchange as in the customer chart, with the legend in place of the count lines.
void RequestStatusDistributionChart::setNotice(const QString &notice)
{
    _notice->setText(notice);
    _notice->setVisible(!notice.isEmpty());
    _pie->setVisible(notice.isEmpty());
    _legend->setVisible(notice.isEmpty());
    fitDistributionNotice(this, _notice, CustomerDistributionChart::noticeWidth);
}

void RequestStatusDistributionChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitDistributionNotice(this, _notice, CustomerDistributionChart::noticeWidth);
}

void RequestStatusDistributionChart::rebuild()
{
    // Entries are copied from the pie's own items, so colours, labels and order match the slices.
    // Without a record the legend is emptied.
    QList<ZuLegendItem> items;
    if (_data) {
        for (const dataPieCharts &item : _data->statusPie.items)
            items << ZuLegendItem{item.color, item.label, true};
    }
    // The entries are set before the width is chosen, as the size hint depends on them. The width
    // is worked out from `legendWidth` each time, so a legend widened by long counts can narrow
    // again at a later rebuild.
    _legend->setOptions(
        1, items, {.columnsLayout = MainAxisAlignment::start, .padding = QMargins(0, 0, 5, 0)});
    // Counts too wide for the legend widen it: no entry is cut.
    _legend->setFixedWidth(std::max(legendWidth, _legend->sizeHint().width()));
    _pie->rebuild();
}
