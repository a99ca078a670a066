/*
 * Turns the request and customer data sets into the series, counts and shares the dashboard charts
 * read, and computes their axis range and labels. `buildAll()` runs the steps in order on one
 * `DashboardChartData`, writing into the existing objects so that charts sharing the record find
 * the new values at their next rebuild. The status pie moves the request data set's filter, so it
 * comes after the steps that read monthly totals.
 */
#include "app/screens/dashboard/charts/DashboardSeries.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/screens/dashboard/charts/DashboardColors.h"
#include "common/core/values/Date.h"
#include "common/core/values/Numeric.h"

#include <algorithm>

namespace {

// Appends without clearing, so the serie must arrive with no points. `value()` gives 0 for a
// missing index: with totals for three months, April to December become 0, and the serie still has
// twelve points.
void fillMonths(serieChartXY &serie, const QList<double> &totals)
{
    for (int month = 1; month <= 12; ++month)
        serie.points.append(dataChartXY{month, totals.value(month - 1)});
}

} // namespace

namespace DashboardSeries {

void buildTurnover(QList<serieChartXY> &series, const PaymentRequestDataSet &requests, int year)
{
    // The list is emptied and refilled in place rather than replaced, since others may hold it.
    series.clear();
    const QList<double> previous = requests.totalInvoiceAmountByMonth(year - 1);
    const QList<double> current = requests.totalInvoiceAmountByMonth(year);
    serieChartXY thisYear{QString::number(year), DashboardColors::blueAccent, {}};
    serieChartXY lastYear{QString::number(year - 1), DashboardColors::lightBlueAccent, {}};
    fillMonths(thisYear, current);
    fillMonths(lastYear, previous);
    series << thisYear << lastYear;
}

void buildRequestEvolution(serieChartXY &validated, serieChartXY &paid,
                           const PaymentRequestDataSet &requests, int year)
{
    // Clears first because `fillMonths()` only appends; a second refresh would otherwise leave 24
    // points.
    validated.clear();
    paid.clear();
    fillMonths(validated, requests.totalValidAmountByMonth(year));
    fillMonths(paid, requests.totalPaymentAmountByMonth(year));
}

void buildCustomerPie(DashboardChartData &data, int nonRegistered, int registered)
{
    data.customerPie.clear();
    data.nonRegisteredCount = nonRegistered;
    data.registeredCount = registered;
    data.customerPie.add(DashboardColors::blueAccent60,
                         QString::number(nonRegistered) + QStringLiteral(" clients non incrits"),
                         nonRegistered);
    data.customerPie.add(DashboardColors::blueAccent,
                         QString::number(registered) + QStringLiteral(" clients inscrits"),
                         registered);
    // With 3 not registered and 1 registered the shares are 75 and 25. The conversion to double
    // comes before the division, which would otherwise drop the fraction, and a total of 0 gives
    // shares of 0 instead of dividing by it.
    const int total = nonRegistered + registered;
    data.nonRegisteredShare = total > 0 ? double(nonRegistered) / total * 100 : 0;
    data.registeredShare = total > 0 ? double(registered) / total * 100 : 0;
}

void buildCustomerPie(DashboardChartData &data, const QuarvoComptaCustomerDataSet &customers)
{
    buildCustomerPie(data, customers.countNoRegistered(), customers.countRegistered());
}

// Each group sets the filter, runs it and counts the rows left, which is why the data set is not
// const. Requests in doubt are left out of every group: five prepared rows with one in doubt are
// shown as 4.
void buildStatusPie(seriePieCharts &pie, PaymentRequestDataSet &requests)
{
    struct Group
    {
        RequestStatus status;
        ChartColor color;
        const char *suffix;
    };
    // This order is the order of the pie's items, and so of the legend built from them.
    static const Group groups[] = {
        {RequestStatus::prepare, DashboardColors::blueAccent, " préparées"},
        {RequestStatus::sent, DashboardColors::amber, " envoyées"},
        {RequestStatus::paid, DashboardColors::lightGreen, " payées"},
        {RequestStatus::cancel, DashboardColors::blueGrey, " annulées"},
        {RequestStatus::reject, DashboardColors::red, " rejetées"},
    };
    pie.clear();
    for (const Group &group : groups) {
        requests.requestStatus = group.status;
        requests.filterExec();
        // A send in doubt is no ordinary prepared request: URSSAF may hold it.
        const int count = int(std::count_if(
            requests.rows().begin(), requests.rows().end(),
            [](const PaymentRequestModel &request) { return !requestIsInDoubt(request); }));
        // The suffixes hold accented letters, hence the decoding from UTF-8.
        pie.add(group.color, QString::number(count) + QString::fromUtf8(group.suffix), count);
    }
}

void buildAll(DashboardChartData &data, PaymentRequestDataSet &requests,
              const QuarvoComptaCustomerDataSet &customers, int year)
{
    buildTurnover(data.turnover, requests, year);
    buildRequestEvolution(data.validated, data.paid, requests, year);
    buildCustomerPie(data, customers);
    // Stays last: it leaves the filter on `reject`, while the steps above expect `all`.
    buildStatusPie(data.statusPie, requests);
}

} // namespace DashboardSeries

namespace ChartAxisText {

// Both bounds start at 0, so the range contains the base line: values 200 and 900 give 0 to 900,
// and -50 and -20 give -50 to 0. No points, or nothing but zeros, give 0 to 1000, so the axis
// never has a length of 0.
ChartRange verticalRange(const QList<serieChartXY> &series)
{
    ChartRange range;
    for (const serieChartXY &serie : series) {
        for (const dataChartXY &point : serie.points) {
            range.min = std::min(range.min, point.y);
            range.max = std::max(range.max, point.y);
        }
    }
    if (range.min == 0 && range.max == 0)
        range.max = 1000;
    return range;
}

QString amountLabel(double value)
{
    return Numeric::formatToString(QStringLiteral(","), value, 0, true, 0);
}

QString monthLabel(int month)
{
    return Date::getMonthName(month, 3);
}

} // namespace ChartAxisText
