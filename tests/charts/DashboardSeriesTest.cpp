/*
 * Checks how stored payment requests and customer rows become the dashboard's figures, and how
 * axis texts are made from numbers. Requests go through the temporary database: they are stored,
 * read by fill(), then turned into series by buildAll(). Customers are put straight into their
 * data set. The axis tests call static functions and need neither database nor widget.
 */
#include "app/screens/dashboard/charts/DashboardSeries.h"
#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/screens/dashboard/charts/DashboardColors.h"
#include "app/screens/dashboard/charts/DistributionCharts.h"
#include "tests/charts/DashboardFixture.h"

namespace {

// Twelve monthly points with the given months set.
QList<double> months(std::initializer_list<std::pair<int, double>> entries)
{
    QList<double> list(12, 0.0);
    for (const auto &[month, amount] : entries)
        list[month - 1] = amount;
    return list;
}

// Returns the y values alone and checks on the way that x runs 1, 2, 3 and so on, so callers can
// compare plain lists without losing sight of a misplaced month.
QList<double> values(const serieChartXY &serie)
{
    QList<double> list;
    for (int i = 0; i < serie.points.size(); ++i) {
        EXPECT_EQ(serie.points[i].x, i + 1) << "x is the month";
        list << serie.points[i].y;
    }
    return list;
}

QStringList labels(const seriePieCharts &pie)
{
    QStringList list;
    for (const dataPieCharts &item : pie.items)
        list << item.label;
    return list;
}

QList<ChartColor> colors(const seriePieCharts &pie)
{
    QList<ChartColor> list;
    for (const dataPieCharts &item : pie.items)
        list << item.color;
    return list;
}

// Rows as a fill of the accounting customers would give them.
void setCustomers(QuarvoComptaCustomerDataSet &set, int registered, int notRegistered)
{
    RowList<QuarvoComptaCustomerModel> rows;
    for (int i = 0; i < registered + notRegistered; ++i) {
        QuarvoComptaCustomerModel customer;
        customer.Id = i + 1;
        // The first `registered` rows carry the flag and the rest do not: 3 and 1 give true, true,
        // true, false.
        customer.UrssafApiRegistration = i < registered;
        rows.append(customer);
    }
    // Hands the rows over directly, so no customer has to exist in the database.
    set.setRows(rows);
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class DashboardSeriesTest : public DashboardFixture
{
};

} // namespace

TEST_F(DashboardSeriesTest, seriesOfAYearOfRequests)
{
    using namespace DashboardColors;
    // Must come before fill(), which reads what is in the database at that moment.
    storeYearOfRequests();
    PaymentRequestDataSet requests;
    requests.fill();
    QuarvoComptaCustomerDataSet customers;
    setCustomers(customers, 3, 1);
    DashboardChartData data;
    DashboardSeries::buildAll(data, requests, customers, year);

    ASSERT_EQ(data.turnover.size(), 2);
    EXPECT_EQ(data.turnover[0].label, "2024");
    EXPECT_EQ(data.turnover[0].color, blueAccent);
    // Invoice amounts are summed by the month of sending: 200 + 150 = 350 in February and 80 + 45
    // = 125 in March. The unsent request of 1000 is left out.
    EXPECT_EQ(values(data.turnover[0]), months({{1, 120}, {2, 200 + 150}, {3, 80 + 45}}))
        << "January's send in the current year only; the prepared request nowhere";
    EXPECT_EQ(data.turnover[1].label, "2023");
    EXPECT_EQ(data.turnover[1].color, lightBlueAccent);
    EXPECT_EQ(values(data.turnover[1]), months({{12, 300}}));

    // The lines use the transfer's amount and month: this request was sent in February for 200,
    // yet counts as 70 in March.
    EXPECT_EQ(values(data.validated), months({{3, 70}})) << "the status 30 transfer";
    // Both paid transfers fall in April, so 140 + 60 = 200 is one point.
    EXPECT_EQ(values(data.paid), months({{4, 140 + 60}})) << "70 and 120";
    EXPECT_EQ(data.validated.label, "");
    EXPECT_FALSE(data.validated.color.has_value());
    EXPECT_FALSE(data.paid.color.has_value());

    // Statuses 10, 20 and 30 make the 3 sent, 70 and 120 the 2 paid, 40 the 1 rejected. The
    // request sent in December of the year before is among them, so the pie is not limited to
    // `year`.
    EXPECT_EQ(labels(data.statusPie),
              (QStringList{"1 préparées", "3 envoyées", "2 payées", "0 annulées", "1 rejetées"}))
        << "status 30 counts as sent";
    EXPECT_EQ(colors(data.statusPie),
              (QList<ChartColor>{blueAccent, amber, lightGreen, blueGrey, red}));
    EXPECT_EQ(data.statusPie.getTotal(), 7);
    // Building the pie changes the filter of the caller's data set and does not put it back.
    EXPECT_EQ(requests.requestStatus, RequestStatus::reject) << "left at the last group";

    EXPECT_EQ(labels(data.customerPie),
              (QStringList{"1 clients non incrits", "3 clients inscrits"}));
    EXPECT_EQ(colors(data.customerPie), (QList<ChartColor>{blueAccent60, blueAccent}));
    EXPECT_EQ(data.registeredCount, 3);
    EXPECT_EQ(data.nonRegisteredCount, 1);
    EXPECT_DOUBLE_EQ(data.registeredShare, 75);
    EXPECT_DOUBLE_EQ(data.nonRegisteredShare, 25);
    EXPECT_EQ(CustomerDistributionChart::shareText(data.registeredShare), "(75.00\u00A0%)");
    EXPECT_EQ(CustomerDistributionChart::shareText(data.nonRegisteredShare), "(25.00\u00A0%)");
}

TEST_F(DashboardSeriesTest, refreshesReplaceThePreviousFigures)
{
    storeYearOfRequests();
    PaymentRequestDataSet requests;
    requests.fill();
    QuarvoComptaCustomerDataSet customers;
    setCustomers(customers, 3, 1);
    DashboardChartData data;
    DashboardSeries::buildAll(data, requests, customers, year);

    // Next refresh: no request, no customer.
    own->execute(QStringLiteral("DELETE FROM [PAYMENT_REQUEST]"));
    requests.fill();
    // The first build left the filter on the rejected group, so it is set back to all and applied
    // before building again.
    requests.requestStatus = RequestStatus::all;
    requests.filterExec();
    setCustomers(customers, 0, 0);
    DashboardSeries::buildAll(data, requests, customers, year);

    ASSERT_EQ(data.turnover.size(), 2) << "emptied, not appended to";
    EXPECT_EQ(values(data.turnover[0]), months({}));
    EXPECT_EQ(values(data.validated), months({}));
    EXPECT_EQ(values(data.paid), months({}));
    EXPECT_EQ(labels(data.statusPie),
              (QStringList{"0 préparées", "0 envoyées", "0 payées", "0 annulées", "0 rejetées"}));
    EXPECT_EQ(labels(data.customerPie),
              (QStringList{"0 clients non incrits", "0 clients inscrits"}));
    // With no customers the total is 0; a plain division would give NaN, which never equals 0.
    EXPECT_EQ(data.registeredShare, 0);
    EXPECT_EQ(data.nonRegisteredShare, 0);
    EXPECT_EQ(CustomerDistributionChart::shareText(0), "(0.00\u00A0%)");
}

TEST(ChartAxisTextTest, verticalRangeContainsZeroAndDefaultsToAThousand)
{
    // Numbers the points 1, 2, 3 in x; only the y values matter to the range.
    const auto serie = [](std::initializer_list<double> ys) {
        serieChartXY s;
        int x = 1;
        for (const double y : ys)
            s.points << dataChartXY{x++, y};
        return s;
    };
    struct Case
    {
        const char *why;
        QList<serieChartXY> series;
        ChartRange expected;
    };
    // The range takes the lowest and highest y over the series and stretches to include 0: {500,
    // -200} with {-50} gives -200 to 500, and credits alone keep 0 as the top. With no span at all
    // it becomes 0 to 1000.
    const Case cases[] = {
        {"no series", {}, {0, 1000}},
        {"no points", {serie({}), serie({})}, {0, 1000}},
        {"only zeros", {serie({0, 0, 0})}, {0, 1000}},
        {"positive values", {serie({10, 1250}), serie({300})}, {0, 1250}},
        {"a credit extends the range below 0", {serie({500, -200}), serie({-50})}, {-200, 500}},
        {"only credits", {serie({-30, -70})}, {-70, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChartAxisText::verticalRange(c.series), c.expected) << c.why;
}

TEST(ChartAxisTextTest, amountLabels)
{
    // The unit is chosen before rounding: 999.6 is below 1000, so it is rounded to "1000" and not
    // written "1K". Thousands are cut towards zero, 1500 to 1K and -1500 to -1K, and -0.2 loses
    // its sign.
    const std::pair<double, const char *> cases[] = {
        {0, "0"},        {250, "250"},   {999, "999"}, {999.6, "1000"},
        {1000, "1K"},    {1500, "1K"},   {2500, "2K"}, {999999, "999K"},
        {2000000, "2M"}, {-1500, "-1K"}, {12.4, "12"}, {-0.2, "0"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(ChartAxisText::amountLabel(value), QString::fromLatin1(text)) << value;
}

TEST(ChartAxisTextTest, monthLabelsAreTheFirstThreeLetters)
{
    // June and July both shorten to "Jui", so a label alone does not identify a month; its
    // position does.
    QStringList labels;
    for (int month = 1; month <= 12; ++month)
        labels << ChartAxisText::monthLabel(month);
    EXPECT_EQ(labels, (QStringList{"Jan", "Fév", "Mar", "Avr", "Mai", "Jui", "Jui", "Aoû", "Sep",
                                   "Oct", "Nov", "Déc"}));
}
