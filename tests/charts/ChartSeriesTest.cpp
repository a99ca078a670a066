/*
 * Checks the plain data behind the charts: a pie serie that merges items by label and an x/y serie
 * made of points. Pie contents are copied into comparable values, so one assertion covers label,
 * value, colour and order together. No widget or database takes part.
 */
#include "common/core/charts/ChartSeries.h"

#include <gtest/gtest.h>

namespace {

constexpr ChartColor seriesRed = 0xFFF44336;
constexpr ChartColor seriesBlue = 0xFF2196F3;

struct PieItem
{
    QString label;
    double value;
    ChartColor color;
    bool operator==(const PieItem &) const = default;
    // gtest finds this by argument-dependent lookup and uses it when a comparison fails, in place
    // of a raw byte dump.
    friend void PrintTo(const PieItem &item, std::ostream *out)
    {
        *out << item.label.toStdString() << '=' << item.value << '#' << std::hex << item.color;
    }
};

QList<PieItem> itemsOf(const seriePieCharts &serie)
{
    QList<PieItem> items;
    for (const dataPieCharts &item : serie.items)
        items << PieItem{item.label, item.value, item.color};
    return items;
}

} // namespace

TEST(ChartSeriesTest, pieAddMergesLabelsWithoutRegardToCase)
{
    struct Add
    {
        ChartColor color;
        const char *label;
        double value;
    };
    struct Case
    {
        const char *why;
        QList<Add> adds;
        QList<PieItem> expected;
        double total;
    };
    // The total follows the merged values: in the "x", "y", "X" case, 1 - 4 leaves -3 in the first
    // item, and -3 + 1 gives -2.
    const Case cases[] = {
        {"same label in another case: first label and colour kept",
         {{seriesRed, "A", 2}, {seriesBlue, "a", 3}},
         {{"A", 5, seriesRed}},
         5},
        {"accented letters compare upper-cased",
         {{seriesRed, "3 préparées", 3}, {seriesBlue, "3 PRÉPARÉES", 1}},
         {{"3 préparées", 4, seriesRed}},
         4},
        {"distinct labels append in order, zero values too",
         {{seriesRed, "2 payées", 2}, {seriesBlue, "0 annulées", 0}, {seriesRed, "3 rejetées", 3}},
         {{"2 payées", 2, seriesRed}, {"0 annulées", 0, seriesBlue}, {"3 rejetées", 3, seriesRed}},
         5},
        {"a merge into an earlier item leaves the later ones alone",
         {{seriesRed, "x", 1}, {seriesBlue, "y", 1}, {seriesBlue, "X", -4}},
         {{"x", -3, seriesRed}, {"y", 1, seriesBlue}},
         -2},
        {"empty serie", {}, {}, 0},
    };
    for (const Case &c : cases) {
        seriePieCharts serie;
        // The labels are UTF-8 bytes; decoded any other way, é would not become one letter and
        // could not match É once upper-cased.
        for (const Add &a : c.adds)
            serie.add(a.color, QString::fromUtf8(a.label), a.value);
        EXPECT_EQ(itemsOf(serie), c.expected) << c.why;
        EXPECT_DOUBLE_EQ(serie.getTotal(), c.total) << c.why;
    }
}

TEST(ChartSeriesTest, clearedPieAppendsAtTheStart)
{
    seriePieCharts serie;
    serie.add(seriesRed, "A", 1);
    serie.add(seriesBlue, "B", 2);
    serie.clear();
    EXPECT_EQ(serie.getTotal(), 0);
    // Had clear() left "A" behind, this would merge into it and give 8 in red; one blue item of 7
    // rules that out.
    serie.add(seriesBlue, "a", 7);
    EXPECT_EQ(itemsOf(serie), (QList<PieItem>{{"a", 7, seriesBlue}}))
        << "the old colour is gone too";
}

TEST(ChartSeriesTest, pointTextAlwaysCarriesADecimal)
{
    // A whole y gains ".0" while a fraction keeps its own digits; x stays a plain integer.
    const std::pair<dataChartXY, const char *> cases[] = {
        {{12, 0}, "{X=12;Y=0.0}"},
        {{1, 1250}, "{X=1;Y=1250.0}"},
        {{3, 12.5}, "{X=3;Y=12.5}"},
        {{-2, -0.25}, "{X=-2;Y=-0.25}"},
    };
    for (const auto &[point, text] : cases)
        EXPECT_EQ(point.toString(), QString::fromLatin1(text));
}

TEST(ChartSeriesTest, xySerieClearKeepsLabelAndColour)
{
    serieChartXY serie{.label = "2024", .color = seriesBlue, .points = {{1, 10}, {2, 20}}};
    serie.clear();
    EXPECT_TRUE(serie.points.isEmpty());
    EXPECT_EQ(serie.label, "2024");
    EXPECT_EQ(serie.color, seriesBlue);
    // The colour is optional, so "no colour" differs from a colour of value 0.
    EXPECT_FALSE(serieChartXY{}.color.has_value()) << "a serie may come without colour";
}
