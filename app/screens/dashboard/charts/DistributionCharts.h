#pragma once

#include "app/screens/dashboard/charts/DashboardSeries.h"

#include <QWidget>

#include <memory>

class ZuChartPie;
class ZuLegend;
class ZuText;

// "Situation des clients": the customer pie, then two legend lines, each a dot of 15 and the
// count (20, semi-bold, grey) with its caption above and its share after it:
// "Clients inscrits" in blue accent, "Clients non inscrits" in blue accent at 60 %. The
// title is present but hidden. Reads the dashboard's chart inputs at each `rebuild()`.
class CustomerDistributionChart : public QWidget
{
    Q_OBJECT
public:
    // The width of a notice in place of the pie.
    static constexpr int noticeWidth = 260;

    explicit CustomerDistributionChart(std::shared_ptr<const DashboardChartData> data,
                                       QWidget *parent = nullptr);

    void rebuild();
    // Shows `notice` in place of the pie and its legend (the customers could not be read); an
    // empty text shows them again.
    void setNotice(const QString &notice);
    ZuText *notice() const { return _notice; }
    ZuChartPie *pie() const { return _pie; }
    // The legend lines: registered first, then not registered.
    ZuText *registeredLine() const { return _registered; }
    ZuText *nonRegisteredLine() const { return _nonRegistered; }
    ZuText *title() const { return _title; }

    // "(75.00 %)".
    static QString shareText(double share);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The notice's height for the width it is given: the column it sits in asks none.
    void fitNotice();

    std::shared_ptr<const DashboardChartData> _data;
    ZuText *_title = nullptr;
    ZuChartPie *_pie = nullptr;
    ZuText *_registered = nullptr;
    ZuText *_nonRegistered = nullptr;
    QWidget *_lines = nullptr;
    ZuText *_notice = nullptr;
};

// "Statuts des demandes": the status pie, then a legend 100 wide in one column, aligned to
// the start with 5 px free on the right, with every item of the pie (zero counts too, which
// have no section); entries wider than that (large counts) widen it, so that none is cut. The
// title is present but hidden.
class RequestStatusDistributionChart : public QWidget
{
    Q_OBJECT
public:
    static constexpr int legendWidth = 100;

    explicit RequestStatusDistributionChart(std::shared_ptr<const DashboardChartData> data,
                                            QWidget *parent = nullptr);

    void rebuild();
    // Shows `notice` in place of the pie and its legend (the requests could not be read); an
    // empty text shows them again.
    void setNotice(const QString &notice);
    ZuText *notice() const { return _notice; }
    ZuChartPie *pie() const { return _pie; }
    ZuLegend *legend() const { return _legend; }
    ZuText *title() const { return _title; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::shared_ptr<const DashboardChartData> _data;
    ZuText *_title = nullptr;
    ZuChartPie *_pie = nullptr;
    ZuLegend *_legend = nullptr;
    ZuText *_notice = nullptr;
};
