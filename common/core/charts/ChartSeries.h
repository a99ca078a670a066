#pragma once

#include <QList>
#include <QString>

#include <optional>

// The figures of the dashboard's charts: plain values with no listeners. Their owner empties
// and refills them, then rebuilds the controls that read them. Colours are 32-bit ARGB values
// (0xAARRGGBB, the same type as QRgb) so that this core stays free of Qt Gui.
using ChartColor = unsigned int;

// One point of a bar or line chart: the dashboard uses the month 1..12 as `x`.
struct dataChartXY
{
    int x = 0;
    double y = 0;

    // "{X=12;Y=0.0}": y always carries at least one decimal digit.
    QString toString() const;
};

// The points of one bar or line series in the order added.
struct serieChartXY
{
    QString label;
    // Absent: whoever draws the serie picks a colour.
    std::optional<ChartColor> color;
    QList<dataChartXY> points;

    void clear() { points.clear(); }
};

// One slice of a pie; its label is also its identity inside the serie.
struct dataPieCharts
{
    QString label;
    double value = 0;
    ChartColor color = 0;
};

// The slices of one pie, in the order added.
class seriePieCharts
{
public:
    QList<dataPieCharts> items;

    // Adds `value` to the first item whose upper-cased label equals the upper-cased `label`
    // (that item keeps its label and colour); otherwise appends a new item, zero values too.
    void add(ChartColor color, const QString &label, double value);
    void clear() { items.clear(); }
    // Sum of the item values; 0 without items.
    double getTotal() const;
};
