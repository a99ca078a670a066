/*
 * Checks the ring-shaped pie widget: which items become sections, where they are painted, how
 * hovering thickens one, and how new figures are animated in. Most tests build a shared serie,
 * place the widget and compare both its section list and single pixels found by angle and radius.
 * Sections are computed at construction and at rebuild(), so a change in the serie shows only
 * after the latter.
 */
#include "common/widgets/charts/ZuChartPie.h"
#include "tests/widgets/KitTestSupport.h"

#include <QTest>

#include <cmath>

namespace {

constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb blue = 0xFF448AFF;
constexpr QRgb pieAmber = 0xFFFFC107;
constexpr QRgb pieRed = 0xFFF44336;

// A point of the 160 x 160 pie at `radius` from its centre, `degrees` clockwise from three
// o'clock.
QPoint polar(qreal degrees, qreal radius)
{
    // Screen y grows downwards, so a growing angle turns clockwise and twelve o'clock is -90.
    // polar(0, 45) is the pixel (125, 80).
    const qreal a = qDegreesToRadians(degrees);
    return QPoint(qFloor(80 + radius * std::cos(a)), qFloor(80 + radius * std::sin(a)));
}

// Labels are running numbers, so no two items share one and add() never merges them.
std::shared_ptr<seriePieCharts> pie(std::initializer_list<std::pair<QRgb, double>> values)
{
    auto serie = std::make_shared<seriePieCharts>();
    int n = 0;
    for (const auto &[color, value] : values)
        serie->add(color, QString::number(n++), value);
    return serie;
}

class ZuChartPieTest : public KitWidgetTest
{
};

} // namespace

TEST_F(ZuChartPieTest, positiveItemsBecomeSectionsClockwiseFromTwelve)
{
    auto *chart = place(new ZuChartPie(pie({{pieRed, 0}, {blue, 5}, {pieAmber, 3}})));
    ASSERT_EQ(chart->size(), QSize(160, 160));
    // The item of value 0 is dropped, so positions in this list are not positions in the serie.
    EXPECT_EQ(chart->sections(), (QList<ZuPieSection>{{5, blue, 35}, {3, pieAmber, 35}}));

    // 5 of 8 is 225 degrees: the blue section runs from twelve to half past four.
    const QImage image = chart->grab().toImage();
    EXPECT_EQ(pixelAt(image, polar(-80, 45)), blue) << "just after twelve";
    EXPECT_EQ(pixelAt(image, polar(0, 45)), blue);
    // The boundary lies at -90 + 225 = 135 degrees; this point and the next are 10 degrees on
    // either side of it.
    EXPECT_EQ(pixelAt(image, polar(125, 45)), blue);
    EXPECT_EQ(pixelAt(image, polar(145, 45)), pieAmber);
    EXPECT_EQ(pixelAt(image, polar(180, 45)), pieAmber);
    EXPECT_EQ(pixelAt(image, polar(-100, 45)), pieAmber) << "just before twelve";
    // Ring from 28 to 63 around an empty hole, a 2-px gap on each boundary.
    EXPECT_EQ(pixelAt(image, polar(0, 30)), blue);
    // The outer edge is the hole's 28 plus the section's 35, which makes 63.
    EXPECT_EQ(pixelAt(image, polar(0, 61)), blue);
    EXPECT_EQ(pixelAt(image, QPoint(80, 80)), white);
    EXPECT_EQ(pixelAt(image, polar(0, 26)), white);
    EXPECT_EQ(pixelAt(image, polar(0, 65)), white);
    // 40 px above the centre is inside the ring, on the line where the last section meets the
    // first. The points at x = 83 and x = 76 lie just clear of the gap.
    EXPECT_EQ(pixelAt(image, QPoint(80, 40)), white) << "the gap at twelve";
    EXPECT_EQ(pixelAt(image, QPoint(83, 40)), blue);
    EXPECT_EQ(pixelAt(image, QPoint(76, 40)), pieAmber);
}

TEST_F(ZuChartPieTest, nothingAboveZeroShowsOneGreyRing)
{
    // Four ways of having nothing to draw: no items, a zero with a negative, a lone zero, and no
    // serie at all.
    const std::shared_ptr<const seriePieCharts> series[] = {pie({}), pie({{pieRed, 0}, {blue, -2}}),
                                                            pie({{pieRed, 0}}), nullptr};
    for (const auto &serie : series) {
        auto *chart = place(new ZuChartPie(serie));
        EXPECT_EQ(chart->sections(),
                  (QList<ZuPieSection>{{100, ZuChartPie::emptyColor, ZuChartPie::sectionRadius}}));
        const QImage image = chart->grab().toImage();
        for (const qreal degrees : {-90.0, 0.0, 90.0, 180.0})
            EXPECT_EQ(pixelAt(image, polar(degrees, 45)), 0xFFF0F0F0) << degrees << " no gap";
        EXPECT_EQ(pixelAt(image, QPoint(80, 80)), white);
        // Deleting a child widget also detaches it from its parent, so the next round starts
        // without this chart.
        delete chart;
    }
}

TEST_F(ZuChartPieTest, hoveredSectionThickensUntilTheInteractionEnds)
{
    auto *chart = place(new ZuChartPie(pie({{pieRed, 0}, {blue, 5}, {pieAmber, 3}})));
    EXPECT_EQ(chart->touchedIndex(), -1);
    EXPECT_EQ(pixelAt(chart, polar(0, 65)), white);

    hover(chart, polar(0, 45));
    EXPECT_EQ(chart->touchedIndex(), 0) << "the first drawn section: the item of value 5";
    // A touched section grows by a tenth, 35 to 38.5, so its edge moves out from 63 to 66.5.
    EXPECT_EQ(chart->sections()[0].radius, 38.5);
    EXPECT_EQ(chart->sections()[1].radius, 35);
    QImage image = chart->grab().toImage();
    EXPECT_EQ(pixelAt(image, polar(0, 65)), blue) << "28 + 38.5 reaches past 63";
    EXPECT_EQ(pixelAt(image, polar(180, 65)), white);

    // Through the thick part of the other section, then the hole, then out of the ring.
    QTest::mouseMove(chart, polar(180, 45));
    EXPECT_EQ(chart->touchedIndex(), 1);
    EXPECT_EQ(chart->sections()[0].radius, 35);
    QTest::mouseMove(chart, QPoint(80, 80));
    EXPECT_EQ(chart->touchedIndex(), -1);
    QTest::mouseMove(chart, polar(0, 65));
    // Coming from the hole, no section is thick at this moment, so the ring ends at 63 and radius
    // 65 misses it.
    EXPECT_EQ(chart->touchedIndex(), -1) << "beyond the resting section's edge";

    QTest::mousePress(chart, Qt::LeftButton, {}, polar(0, 45));
    EXPECT_EQ(chart->touchedIndex(), 0);
    QTest::mouseRelease(chart, Qt::LeftButton, {}, polar(0, 45));
    // The pointer is still over the section: the release itself clears the touch.
    EXPECT_EQ(chart->touchedIndex(), -1) << "a release is not an interaction of interest";

    hover(chart, polar(0, 45));
    leave(chart);
    EXPECT_EQ(chart->touchedIndex(), -1);
    image = chart->grab().toImage();
    EXPECT_EQ(pixelAt(image, polar(0, 65)), white);
}

TEST_F(ZuChartPieTest, refilledSerieIsReadAtTheNextRebuild)
{
    auto serie = pie({{blue, 1}});
    auto *chart = place(new ZuChartPie(serie));
    serie->clear();
    serie->add(pieAmber, "a", 1);
    serie->add(blue, "b", 3);
    EXPECT_EQ(chart->sections().size(), 1) << "nothing read before the rebuild";
    chart->rebuild();
    EXPECT_EQ(chart->sections(), (QList<ZuPieSection>{{1, pieAmber, 35}, {3, blue, 35}}));
    // 1 of 4 is 90 degrees, from -90 to 0, so -45 is the middle of the amber section and 10 is
    // just inside the blue one.
    EXPECT_EQ(pixelAt(chart, polar(-45, 45)), pieAmber) << "a quarter from twelve to three";
    EXPECT_EQ(pixelAt(chart, polar(10, 45)), blue);
}

TEST_F(ZuChartPieTest, newFiguresAnimateFromTheSectionsOnScreen)
{
    // The animation has to run in real time here; applied at once, it would show no values in
    // between.
    kit::setImmediateAnimations(false);
    auto serie = pie({{blue, 1}, {pieAmber, 1}});
    auto *chart = place(new ZuChartPie(serie));
    // A copy, to compare with what is painted once the figures have changed.
    const QList<ZuPieSection> before = chart->paintedSections();
    EXPECT_EQ(before, chart->sections()) << "the first look is not animated";

    serie->items[0].value = 3;
    chart->rebuild();
    EXPECT_EQ(chart->paintedSections(), before) << "starts from what was painted";
    // sections() already holds the target while paintedSections() still shows the old values.
    EXPECT_EQ(chart->sections(), (QList<ZuPieSection>{{3, blue, 35}, {1, pieAmber, 35}}));
    bool between = false;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Polled until the painted values reach the target or 3 seconds pass. Blue goes from 1
            // to 3, so a value strictly between them proves that the change was gradual.
            const double v = chart->paintedSections()[0].value;
            between = between || (v > 1 && v < 3);
            return chart->paintedSections() == chart->sections();
        },
        3000));
    EXPECT_TRUE(between) << "values pass through the ones in between";
}
