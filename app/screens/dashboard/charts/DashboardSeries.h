#pragma once

#include "common/core/charts/ChartSeries.h"

#include <QDate>
#include <QList>
#include <QString>

class PaymentRequestDataSet;
class QuarvoComptaCustomerDataSet;

// The inputs of the dashboard's four charts, rebuilt by each refresh of the dashboard and
// read by the chart controls when they are rebuilt.
struct DashboardChartData
{
    // First the current year, then the previous one.
    QList<serieChartXY> turnover;
    // Twelve points each of the current year; no label, no colour.
    serieChartXY validated;
    serieChartXY paid;
    // Not registered, then registered.
    seriePieCharts customerPie;
    int nonRegisteredCount = 0;
    int registeredCount = 0;
    // Percent of the two counts together; 0 when both are 0.
    double nonRegisteredShare = 0;
    double registeredShare = 0;
    // One item per status group: prepared, sent, paid, cancelled, rejected.
    seriePieCharts statusPie;
};

// How the dashboard's refresh turns its data sets into the chart inputs (no widget here).
// The request data set is filled and under the status filter `all`; `year` is the current
// year of the refresh.
namespace DashboardSeries {

// Two series labelled with the year: the sent requests' invoiced totals by month of sending.
void buildTurnover(QList<serieChartXY> &series, const PaymentRequestDataSet &requests, int year);
// Transfers of validated (status "30") and of paid ("70", "120") requests by month.
void buildRequestEvolution(serieChartXY &validated, serieChartXY &paid,
                           const PaymentRequestDataSet &requests, int year);
// The customer pie with its counts and shares.
void buildCustomerPie(DashboardChartData &data, int nonRegistered, int registered);
void buildCustomerPie(DashboardChartData &data, const QuarvoComptaCustomerDataSet &customers);
// One item per status group, zero counts included. Leaves the data set under the status
// filter `reject`, the last one applied.
void buildStatusPie(seriePieCharts &pie, PaymentRequestDataSet &requests);

// The four steps in the refresh's order; `customers` is filled. The year is by default that
// of the local date when the refresh runs.
void buildAll(DashboardChartData &data, PaymentRequestDataSet &requests,
              const QuarvoComptaCustomerDataSet &customers, int year = QDate::currentDate().year());

} // namespace DashboardSeries

// Vertical range of a bar or line chart: the lowest and highest values of the points, each
// starting from 0; 0 to 1000 when both are 0.
struct ChartRange
{
    double min = 0;
    double max = 0;
    bool operator==(const ChartRange &) const = default;
};

namespace ChartAxisText {

ChartRange verticalRange(const QList<serieChartXY> &series);
// Whole numbers; from 1,000 on thousands with "K", from 1,000,000 on millions with "M".
QString amountLabel(double value);
// The first three letters of the French month name ("Jan", "Jui" for June and July).
QString monthLabel(int month);

} // namespace ChartAxisText
