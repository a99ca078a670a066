/*
 * Runs the dashboard's charts as real widgets and checks what they report, paint and show under
 * the pointer. Each test shares its data with the chart through a shared_ptr, changes that data in
 * place and calls rebuild(), which is when the chart picks up the new figures. The turnover bars
 * also need a pass of the event loop before their geometry is read. Colours are then looked up in
 * a grabbed image, at positions the chart itself gives.
 */
#include "app/screens/dashboard/charts/AnnualRequestEvolutionChart.h"
#include "app/screens/dashboard/charts/AnnualTurnoverEvolutionChart.h"
#include "app/screens/dashboard/charts/ChartTooltip.h"
#include "app/screens/dashboard/charts/DashboardColors.h"
#include "app/screens/dashboard/charts/DistributionCharts.h"
#include "app/screens/dashboard/charts/EvolutionPlot.h"
#include "common/core/values/Currency.h"
#include "common/widgets/charts/ZuChartPie.h"
#include "common/widgets/charts/ZuLegend.h"
#include "common/widgets/display/ZuText.h"
#include "tests/widgets/KitTestSupport.h"

#include <QApplication>
#include <QTest>

namespace {

// Builds a year of points with x from 1 to 12 and y at 0, then overwrites the given months. A
// month outside 1 to 12 would index past the list, and one given twice keeps its last amount.
serieChartXY monthly(const QString &label, std::optional<ChartColor> color,
                     std::initializer_list<std::pair<int, double>> amounts)
{
    serieChartXY serie{label, color, {}};
    for (int month = 1; month <= 12; ++month)
        serie.points << dataChartXY{month, 0};
    // Months count from 1 and list positions from 0: December, 12, is points[11].
    for (const auto &[month, amount] : amounts)
        serie.points[month - 1].y = amount;
    return serie;
}

// Moves the pointer over a point of a chart control (its plot takes the moves).
void pointAt(EvolutionChartFrame *chart, QPointF at)
{
    // The plot's viewport receives the mouse events, so a position in chart coordinates has to be
    // mapped to it first; toPoint() also rounds to whole pixels.
    QWidget *viewport = chart->plot()->viewport();
    QTest::mouseMove(viewport, viewport->mapFrom(chart, at.toPoint()));
}

QStringList legendTexts(const ZuLegend *legend)
{
    // Flattens the rows in reading order, so the result does not depend on how the entries are
    // wrapped.
    QStringList texts;
    for (const auto &row : legend->rows())
        for (const ZuLegendIndicator *entry : row)
            texts << entry->text();
    return texts;
}

class DashboardChartsTest : public KitWidgetTest
{
};

} // namespace

TEST_F(DashboardChartsTest, turnoverBarsWaitForPointsThenPlotThem)
{
    using namespace DashboardColors;
    // The chart keeps this same list: assigning through the pointer below changes what it reads,
    // while pointing `series` at a new list would leave the chart with the old one.
    auto series = std::make_shared<QList<serieChartXY>>();
    auto *chart = place(new AnnualTurnoverEvolutionChart(series), QSize(420, 160));
    EXPECT_EQ(chart->title(), "Evolution annuelle du chiffre d'affaire");
    EXPECT_TRUE(chart->isWaiting()) << "no serie has a point";

    *series = {monthly("2024", blueAccent, {{1, 1200}, {2, 2500}}),
               monthly("2023", lightBlueAccent, {{12, 300}})};
    chart->rebuild();
    QApplication::processEvents(); // the chart's layout pass
    ASSERT_FALSE(chart->isWaiting());
    // The top is the largest amount over both series, 2500 in February of the first one.
    EXPECT_EQ(chart->verticalRange(), (ChartRange{0, 2500}));
    EXPECT_EQ(chart->plot()->xLabels(), (QStringList{"Jan", "Fév", "Mar", "Avr", "Mai", "Jui",
                                                     "Jui", "Aoû", "Sep", "Oct", "Nov", "Déc"}));
    EXPECT_EQ(chart->plot()->yLabels(), (QStringList{"0", "1K", "2K"}));
    EXPECT_EQ(legendTexts(chart->legend()), (QStringList{"2024", "2023"}));

    // Bars 10 wide and 2 apart, the current year first, standing on 0.
    const QRectF current = chart->barRect(1, 0);
    const QRectF previous = chart->barRect(1, 1);
    EXPECT_NEAR(current.width(), 10, 0.01);
    EXPECT_NEAR(previous.left() - current.right(), 2, 0.01);
    EXPECT_NEAR(current.bottom(), previous.bottom(), 0.01);
    // Widget y grows downwards, so the higher bar has the smaller top.
    EXPECT_LT(current.top(), chart->barRect(0, 0).top()) << "2500 stands higher than 1200";

    const QImage image = chart->grab().toImage();
    // Shrunk by 2 px a side to stay off the edges, where the bar's colour may be blended with the
    // background.
    const QRect inside = current.adjusted(2, 2, -2, -2).toRect();
    EXPECT_EQ(pixelAt(image, inside.center()), blueAccent) << "the bar is painted";
    // 300 is only 12 % of the 2500 range, so this low bar is trimmed at its sides and keeps its
    // full height.
    EXPECT_TRUE(
        anyPixel(image, chart->barRect(11, 1).adjusted(2, 0, -2, 0).toRect(), lightBlueAccent));
    EXPECT_TRUE(anyPixelOtherThan(image, QRect(0, 0, 420, 20), 0xFFFFFFFF)) << "the title";
}

TEST_F(DashboardChartsTest, hoveringABarShowsItsAmountAndMonth)
{
    using namespace DashboardColors;
    auto series = std::make_shared<QList<serieChartXY>>(
        QList<serieChartXY>{monthly("2024", blueAccent, {{1, 1200}, {2, 2500}}),
                            monthly("2023", lightBlueAccent, {{12, 300}})});
    auto *chart = place(new AnnualTurnoverEvolutionChart(series), QSize(420, 160));
    EXPECT_TRUE(chart->tooltip()->isHidden());

    // Kept as a copy, because the bar is compared with this geometry again after the figures
    // change.
    const QRectF january = chart->barRect(0, 0);
    pointAt(chart, january.center());
    ASSERT_TRUE(chart->tooltip()->isVisible());
    EXPECT_EQ(chart->tooltip()->text(), Currency::formatToString(1200) + "\nJanvier");
    EXPECT_LE(chart->tooltip()->width(), ChartTooltip::maxWidth);
    // The tooltip must not cover the bar: its bottom edge ends at or above the bar's top.
    EXPECT_LE(chart->tooltip()->geometry().bottom(), january.top()) << "above the bar";

    pointAt(chart, chart->barRect(11, 1).center());
    EXPECT_EQ(chart->tooltip()->text(), Currency::formatToString(300) + "\nDécembre");

    // Same column, but 30 px above the middle of the bar: being in the month's column is not
    // enough to show the tooltip.
    pointAt(chart, january.center() + QPointF(0, -30));
    EXPECT_TRUE(chart->tooltip()->isHidden()) << "above the bar, not on it";
    pointAt(chart, january.center());
    leave(chart->plot()->viewport());
    EXPECT_TRUE(chart->tooltip()->isHidden());

    // New figures on the same series, then a third serie: the bars follow.
    (*series)[0].points[0].y = 2000;
    chart->rebuild();
    QApplication::processEvents();
    // February still holds 2500, so the scale is unchanged and going from 1200 to 2000 can only
    // raise the bar.
    EXPECT_LT(chart->barRect(0, 0).top(), january.top());
    pointAt(chart, chart->barRect(0, 0).center());
    EXPECT_EQ(chart->tooltip()->text(), Currency::formatToString(2000) + "\nJanvier");
    series->append(monthly("2022", red, {{1, 50}}));
    chart->rebuild();
    QApplication::processEvents();
    EXPECT_NEAR(chart->barRect(0, 2).left() - chart->barRect(0, 1).right(), 2, 0.01);
    // 50 out of 2500 is 2 % of the range, at most about 3 px in a 160-px control. The target is
    // moved up 1 px because pointAt() rounds and so low a bar leaves little room.
    pointAt(chart, chart->barRect(0, 2).center() + QPointF(0, -1));
    EXPECT_EQ(chart->tooltip()->text(), Currency::formatToString(50) + "\nJanvier");
    EXPECT_EQ(legendTexts(chart->legend()), (QStringList{"2024", "2023", "2022"}));
}

TEST_F(DashboardChartsTest, serieWithoutColourGetsOneOfThePalette)
{
    using namespace DashboardColors;
    auto series = std::make_shared<QList<serieChartXY>>(
        QList<serieChartXY>{monthly("2024", std::nullopt, {{1, 5}})});
    auto *chart = place(new AnnualTurnoverEvolutionChart(series), QSize(420, 160));
    const QRgb color = chart->legend()->items().value(0).color;
    // Any palette colour is accepted: the test does not fix which one a colourless serie receives.
    EXPECT_TRUE(std::find(palette.begin(), palette.end(), color) != palette.end());
}

TEST_F(DashboardChartsTest, requestLinesPlotValidatedAndPaidAmounts)
{
    using namespace DashboardColors;
    auto validated = std::make_shared<serieChartXY>();
    auto paid = std::make_shared<serieChartXY>();
    auto *chart = place(new AnnualRequestEvolutionChart(validated, paid), QSize(420, 160));
    EXPECT_EQ(chart->title(), "Evolution annuelle des demandes");
    EXPECT_TRUE(chart->isWaiting());
    // The legend has its two fixed entries even while the chart waits; they do not come from the
    // series' labels, which are empty here.
    EXPECT_EQ(legendTexts(chart->legend()), (QStringList{"validées", "payées"}));

    // No request: flat lines at 0 on 0 to 1000.
    *validated = monthly("", std::nullopt, {});
    *paid = monthly("", std::nullopt, {});
    chart->rebuild();
    EXPECT_FALSE(chart->isWaiting());
    // Twelve zeros count as data, which ends the waiting, but give no span, so the range falls
    // back to 1000.
    EXPECT_EQ(chart->verticalRange(), (ChartRange{0, 1000}));
    EXPECT_EQ(chart->plot()->yLabels(), (QStringList{"0", "250", "500", "750", "1K"}));

    *validated = monthly("", std::nullopt, {{3, 700}});
    *paid = monthly("", std::nullopt, {{4, 2000}, {5, -300}});
    chart->rebuild();
    // The range covers both lines together: here the paid one supplies the low end, -300, and the
    // high end, 2000.
    EXPECT_EQ(chart->verticalRange(), (ChartRange{-300, 2000}));
    EXPECT_EQ(chart->validatedSpots().size(), 12);
    // Spots hold data values, not pixels: position 2 is March, x = 3.
    EXPECT_EQ(chart->validatedSpots()[2], QPointF(3, 700));
    EXPECT_EQ(chart->plot()->xLabels().first(), "Jan");
    EXPECT_EQ(chart->plot()->xLabels().size(), 12);

    const QImage image = chart->grab().toImage();
    // Arguments are the line, 0 for validated and 1 for paid, then the month's position from 0.
    const QPointF march = chart->spotPosition(0, 2);
    // Searches a few pixels around the spot, since its position may be fractional and the line is
    // thin.
    EXPECT_TRUE(anyPixel(image, QRectF(march, QSizeF(1, 1)).toRect().adjusted(-2, -2, 2, 2), amber))
        << "the validated line";
    const QPointF april = chart->spotPosition(1, 3);
    EXPECT_TRUE(
        anyPixel(image, QRectF(april, QSizeF(1, 1)).toRect().adjusted(-2, -2, 2, 2), lightGreen));

    // Both lines have a spot in March: one entry each, the month in full.
    pointAt(chart, march + QPointF(4, 20));
    // The pointer is 4 px right of the spot and 20 px below it: only the distance along x decides.
    // Entries follow the order of the lines, so the validated 700 comes before the paid 0.
    EXPECT_EQ(chart->tooltip()->text(),
              Currency::formatToString(700) + "\nMars\n" + Currency::formatToString(0) + "\nMars");
    // Halfway between two months the pointer must be more than 10 px from both. In a chart so
    // narrow that spots are 20 px apart or less, this point would be within reach.
    pointAt(chart, (march + april) / 2);
    EXPECT_TRUE(chart->tooltip()->isHidden()) << "no spot within 10 px along x";
}

TEST_F(DashboardChartsTest, statusPieListsEveryGroupEvenWithoutRequests)
{
    using namespace DashboardColors;
    auto data = std::make_shared<DashboardChartData>();
    auto *chart = place(new RequestStatusDistributionChart(data), QSize(300, 170));
    // The title widget holds its text but stays hidden.
    EXPECT_FALSE(chart->title()->isVisible());
    EXPECT_EQ(chart->title()->text(), "Statuts des demandes");
    EXPECT_TRUE(legendTexts(chart->legend()).isEmpty());

    // Only the first element names std::pair. It fixes the element type, a colour with a const
    // char *, and the shorter braces after it convert to that type.
    for (const auto &[color, label] : {std::pair{blueAccent, "0 préparées"},
                                       {amber, "0 envoyées"},
                                       {lightGreen, "0 payées"},
                                       {blueGrey, "0 annulées"},
                                       {red, "0 rejetées"}})
        data->statusPie.add(color, QString::fromUtf8(label), 0);
    chart->rebuild();
    EXPECT_EQ(legendTexts(chart->legend()),
              (QStringList{"0 préparées", "0 envoyées", "0 payées", "0 annulées", "0 rejetées"}));
    // One entry per row, so the legend reads as a column.
    EXPECT_EQ(chart->legend()->rowSizes(), (QList<int>{1, 1, 1, 1, 1}));
    // 100 wide, or as wide as its entries need with 5 px free on their right.
    ZuLegend *legend = chart->legend();
    EXPECT_GE(legend->width(), 100);
    for (const auto &row : legend->rows()) {
        for (ZuLegendIndicator *entry : row) {
            // An entry narrower than its size hint would have its text cut.
            EXPECT_GE(entry->width(), entry->sizeHint().width()) << entry->text().toStdString();
            EXPECT_LE(entry->mapTo(legend, QPoint(entry->width(), 0)).x(), legend->width() - 5)
                << entry->text().toStdString();
        }
    }
    // Five items of value 0 leave nothing to draw, so a single placeholder section stands in for
    // them, while the legend still lists all five.
    EXPECT_EQ(chart->pie()->sections().size(), 1) << "a light-grey disc";
    EXPECT_EQ(chart->pie()->sections()[0].color, ZuChartPie::emptyColor);

    // The item is edited in place: add() matches by label, so adding "2 envoyées" would append a
    // sixth item beside "0 envoyées".
    data->statusPie.items[1].value = 2;
    data->statusPie.items[1].label = "2 envoyées";
    chart->rebuild();
    // The four items still at 0 get no section; 35 is the thickness of a section at rest.
    EXPECT_EQ(chart->pie()->sections(), (QList<ZuPieSection>{{2, amber, 35}}));
    EXPECT_EQ(legendTexts(chart->legend())[1], "2 envoyées");
}

TEST_F(DashboardChartsTest, customerPieShowsCountsAndShares)
{
    using namespace DashboardColors;
    auto data = std::make_shared<DashboardChartData>();
    auto *chart = place(new CustomerDistributionChart(data), QSize(360, 170));
    EXPECT_FALSE(chart->title()->isVisible());
    EXPECT_EQ(chart->registeredLine()->text(), "0");

    // The non-registered count comes first, then the registered one: 3 of 4 gives 75 % and 1 of 4
    // gives 25 %.
    DashboardSeries::buildCustomerPie(*data, 1, 3);
    chart->rebuild();
    EXPECT_EQ(chart->registeredLine()->text(), "3");
    EXPECT_EQ(chart->registeredLine()->options().textAbove, "Clients inscrits");
    // The character before the percent sign is a no-break space, so a plain space here would fail
    // the comparison.
    EXPECT_EQ(chart->registeredLine()->options().textAfter, "(75.00\u00A0%)");
    EXPECT_EQ(chart->nonRegisteredLine()->text(), "1");
    EXPECT_EQ(chart->nonRegisteredLine()->options().textAbove, "Clients non inscrits");
    EXPECT_EQ(chart->nonRegisteredLine()->options().textAfter, "(25.00\u00A0%)");
    EXPECT_EQ(chart->pie()->sections(),
              (QList<ZuPieSection>{{1, blueAccent60, 35}, {3, blueAccent, 35}}));

    // Everyone registered: one section; the other line reads 0 and a share of 0.
    DashboardSeries::buildCustomerPie(*data, 0, 4);
    chart->rebuild();
    // The non-registered item is 0 and gets no section, so the registered one moves from position
    // 1 to position 0.
    EXPECT_EQ(chart->pie()->sections(), (QList<ZuPieSection>{{4, blueAccent, 35}}));
    EXPECT_EQ(chart->nonRegisteredLine()->text(), "0");
    EXPECT_EQ(chart->nonRegisteredLine()->options().textAfter, "(0.00\u00A0%)");
}
