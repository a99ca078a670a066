/*
 * Merges pie slices by label whatever their case, sums them, and renders one chart point as text.
 */
#include "common/core/charts/ChartSeries.h"

#include "common/core/values/Numeric.h"

QString dataChartXY::toString() const
{
    return QStringLiteral("{X=") + QString::number(x) + QStringLiteral(";Y=") +
           Numeric::toLimitString(y) + u'}';
}

void seriePieCharts::add(ChartColor color, const QString &label, double value)
{
    // Adding "Rent" 10 and then "RENT" 5 leaves one slice, "Rent" with 15, in the first colour.
    const QString key = label.toUpper();
    for (dataPieCharts &item : items) {
        if (item.label.toUpper() == key) {
            item.value += value;
            return;
        }
    }
    items.append(dataPieCharts{.label = label, .value = value, .color = color});
}

double seriePieCharts::getTotal() const
{
    double total = 0;
    for (const dataPieCharts &item : items)
        total += item.value;
    return total;
}
