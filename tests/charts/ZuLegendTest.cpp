/*
 * Checks the legend shown beside the charts, in its two layouts and in a version that occupies no
 * space. With a positive column count the rows are cut by that number; with 0 they are filled by
 * width and cut again when the width changes. The row arithmetic is tested through static
 * functions, then on placed widgets by mapping entries to legend coordinates. The last tests check
 * the hidden legend's painter and that the legend leaves its parent's background visible.
 */
#include "common/widgets/charts/ZuLegend.h"
#include "common/widgets/charts/PaintedLegend.h"
#include "tests/widgets/KitTestSupport.h"

#include <QApplication>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr QRgb legendBlue = 0xFF448AFF;
constexpr QRgb legendAmber = 0xFFFFC107;

QList<ZuLegendItem> items(int count)
{
    const char *texts[] = {"0 préparées", "2 envoyées", "1 payées",
                           "0 annulées",  "3 rejetées", "7 autres"};
    QList<ZuLegendItem> list;
    // Even positions are blue and odd ones amber; texts start again after the sixth.
    for (int i = 0; i < count; ++i)
        list << ZuLegendItem{i % 2 ? legendAmber : legendBlue, QString::fromUtf8(texts[i % 6]),
                             true};
    return list;
}

QStringList texts(const QList<ZuLegendIndicator *> &row)
{
    QStringList list;
    for (const ZuLegendIndicator *entry : row)
        list << entry->text();
    return list;
}

// Left and right edges of a row's entries in legend coordinates.
std::pair<int, int> rowSpan(const ZuLegend *legend, const QList<ZuLegendIndicator *> &row)
{
    return {row.first()->mapTo(legend, QPoint(0, 0)).x(),
            row.last()->mapTo(legend, QPoint(row.last()->width(), 0)).x()};
}

class ZuLegendTest : public KitWidgetTest
{
};

} // namespace

TEST_F(ZuLegendTest, fixedColumnsFillRowsInOrder)
{
    // Each case is the entry count, the columns and the rows expected. The last row takes what is
    // left, 5 over 3 giving 3 and 2, and no entries give no row.
    const std::tuple<int, int, QList<int>> cases[] = {
        {5, 3, {3, 2}}, {6, 3, {3, 3}},          {0, 3, {}},
        {1, 1, {1}},    {5, 1, {1, 1, 1, 1, 1}}, {2, 4, {2}},
    };
    for (const auto &[count, columns, expected] : cases)
        EXPECT_EQ(ZuLegend::fixedRowSizes(count, columns), expected) << count << "/" << columns;

    auto *legend = place(new ZuLegend(3, items(5)), QSize(600, 100));
    ASSERT_EQ(legend->rowSizes(), (QList<int>{3, 2}));
    const auto rows = legend->rows();
    EXPECT_EQ(texts(rows[0]), (QStringList{"0 préparées", "2 envoyées", "1 payées"}));
    EXPECT_EQ(texts(rows[1]), (QStringList{"0 annulées", "3 rejetées"}));
    const int firstTop = rows[0][0]->mapTo(legend, QPoint()).y();
    for (ZuLegendIndicator *entry : rows[0])
        EXPECT_EQ(entry->mapTo(legend, QPoint()).y(), firstTop);
    // The second row starts at or below the bottom of the first, so rows do not overlap.
    EXPECT_GE(rows[1][0]->mapTo(legend, QPoint()).y(), firstTop + rows[0][0]->height());

    // Equal space before, between and after the entries of a row.
    for (const QList<ZuLegendIndicator *> &row : rows) {
        // A row of n entries has n + 1 gaps, counting the one at each end. Pixels are whole, so
        // the gaps may differ by up to 2.
        QList<int> gaps;
        int x = 0;
        for (ZuLegendIndicator *entry : row) {
            const int left = entry->mapTo(legend, QPoint()).x();
            gaps << left - x;
            x = left + entry->width();
        }
        gaps << legend->width() - x;
        for (const int gap : gaps)
            EXPECT_NEAR(gap, gaps.first(), 2) << texts(row).join(u',').toStdString();
    }

    // `rows` still holds pointers to the previous entries, so it is not used from here on.
    legend->setOptions(3, {});
    EXPECT_TRUE(legend->rows().isEmpty());
}

TEST_F(ZuLegendTest, entryIsADotBeforeItsText)
{
    // Aligning to the start replaces the equal spacing, which would push a lone entry away from
    // the left edge.
    auto *legend = place(new ZuLegend(1, {{legendBlue, "Clients", true}},
                                      {.columnsLayout = MainAxisAlignment::start}),
                         QSize(200, 40));
    ZuLegendIndicator *entry = legend->rows()[0][0];
    EXPECT_EQ(entry->mapTo(legend, QPoint()).x(), 0) << "aligned to the start";
    const QRect dot = entry->dotRect();
    EXPECT_EQ(dot.size(), QSize(12, 12));
    const QImage image = entry->grab().toImage();
    EXPECT_EQ(pixelAt(image, dot.center()), legendBlue);
    // The dot covers x 0 to 11, this strip x 12 to 15, and the text is looked for from 16 on.
    EXPECT_FALSE(anyPixel(image, QRect(12, 0, 4, entry->height()), legendBlue))
        << "4 px after the dot";
    EXPECT_TRUE(
        anyPixelOtherThan(image, QRect(16, 0, entry->width() - 16, entry->height()), 0xFFFFFFFF))
        << "the text is painted";
}

TEST_F(ZuLegendTest, flowRowsTable)
{
    struct Case
    {
        const char *why;
        QList<int> widths;
        int width;
        QMargins padding;
        QList<int> expected;
    };
    // Entries are 10 px apart and 20 px stay free: three of 50 need 150 + 20 + 20 = 190. So 200
    // holds them, 189 does not, and 200 less 20 of padding leaves 180, which does not either.
    const Case cases[] = {
        {"not measured yet", {50, 50}, 0, {}, {}},
        {"everything fits, 20 px kept free", {50, 50, 50}, 200, {}, {3}},
        {"one pixel short for the third", {50, 50, 50}, 189, {}, {2, 1}},
        {"padding counts", {50, 50, 50}, 200, {10, 0, 10, 0}, {2, 1}},
        {"an entry wider than the legend still gets a row", {300, 50}, 100, {}, {1, 1}},
        {"no entries", {}, 500, {}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ZuLegend::flowRowSizes(c.widths, c.width, c.padding), c.expected) << c.why;
}

TEST_F(ZuLegendTest, flowingRowsReflowOnEveryWidth)
{
    // A column count of 0 selects the flowing layout, which needs a width before it can make rows.
    auto *legend = new ZuLegend(0, items(5));
    EXPECT_TRUE(legend->rows().isEmpty()) << "nothing before the first measurement";
    EXPECT_EQ(legend->measuredSize(), QSize(0, 0));

    place(legend, QSize(1000, 120));
    EXPECT_EQ(legend->measuredSize(), QSize(1000, 120));
    ASSERT_EQ(legend->rowSizes(), (QList<int>{5}));
    // Taken while the entries sit on one row; the sums below rely on these preferred widths.
    QList<int> widths;
    for (ZuLegendIndicator *entry : legend->rows()[0])
        widths << entry->sizeHint().width();

    // Exactly the first two entries fit: their widths, the 10 between them, the 20 kept free and 5
    // to spare. A third would need another 10 plus its own width.
    const int narrow = widths[0] + widths[1] + 10 + 20 + 5;
    legend->resize(narrow, 120);
    QApplication::processEvents(); // the layout pass of the new rows
    // The widget must agree with the static function given the same widths.
    EXPECT_EQ(legend->rowSizes(), ZuLegend::flowRowSizes(widths, narrow, {}));
    EXPECT_GE(legend->rowSizes().size(), 3);
    EXPECT_EQ(legend->rowSizes().first(), 2);
    for (const QList<ZuLegendIndicator *> &row : legend->rows()) {
        const auto [left, right] = rowSpan(legend, row);
        EXPECT_GE(left, 0);
        EXPECT_LE(right, narrow);
        // Centred means that the space left of the first entry equals the space right of the last,
        // give or take rounding.
        EXPECT_NEAR(left, narrow - right, 2) << "rows are centred";
        for (int i = 1; i < row.size(); ++i)
            EXPECT_EQ(row[i]->mapTo(legend, QPoint()).x(),
                      row[i - 1]->mapTo(legend, QPoint()).x() + row[i - 1]->width() + 10);
    }
    // The lambda is called on the spot and adds up the row heights; the equality also shows that
    // no space is put between rows.
    EXPECT_EQ(legend->heightForWidth(narrow), [&] {
        int h = 0;
        for (const auto &row : legend->rows())
            h += row[0]->height();
        return h;
    }()) << "the layout is told the height of the rows";

    // The row sizes are right straight after the resize; only the positions of the entries wait
    // for a layout pass.
    legend->resize(1000, 120);
    EXPECT_EQ(legend->rowSizes(), (QList<int>{5}));
}

TEST_F(ZuLegendTest, paintedLegendTakesNoSpace)
{
    // Colours may come as a QRgb number or as a QColor; the second couple covers the QColor form.
    listCoupleDynamic couples;
    couples.add("Préparées", QVariant::fromValue(legendBlue));
    couples.add("Envoyées", QColor::fromRgba(legendAmber));
    couples.add("Payées", QVariant::fromValue(legendBlue));
    couples.add("Annulées", QVariant::fromValue(legendAmber));

    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    auto *hidden = new zuLegend(couples);
    column->addWidget(hidden);
    place(panel, QSize(300, 100));
    panel->show();
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(hidden->sizeHint(), QSize(0, 0));
    // Showing the panel does not reveal the legend, and neither does asking for it directly.
    hidden->show();
    EXPECT_FALSE(hidden->isVisible()) << "never shown";

    // Its painter: three columns of 18-px rows, the dot in the first 12 px of each cell.
    EXPECT_EQ(hidden->painter().height(), 36);
    // A new QImage has undefined contents, so it is filled with white before the unpainted pixels
    // are checked.
    QImage image(300, 36, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter canvas(&image);
    hidden->painter().paint(canvas, QSizeF(300, 36));
    // Painting is ended before the pixels are read.
    canvas.end();
    // Cells are 300 / 3 = 100 px wide, so the dots' centres are at x 6, 106 and 206. In height
    // they are at 9 in the first row and 18 + 9 = 27 in the second.
    EXPECT_EQ(image.pixel(6, 9), legendBlue);
    EXPECT_EQ(image.pixel(106, 9), legendAmber) << "a QColor couple";
    EXPECT_EQ(image.pixel(206, 9), legendBlue);
    EXPECT_EQ(image.pixel(6, 27), legendAmber) << "fourth couple on the second row";
    EXPECT_EQ(image.pixel(6, 1), 0xFFFFFFFF) << "3 px left free above the dot";
    // The second cell of the second row has no couple and stays white.
    EXPECT_EQ(image.pixel(106, 27), 0xFFFFFFFF);
    EXPECT_TRUE(anyPixelOtherThan(image, QRect(17, 0, 80, 18), 0xFFFFFFFF)) << "text after the dot";
}

// A parent that paints its own background (as the dashboard's white card does).
class RedCard : public QWidget
{
protected:
    // The temporary painter lives until the end of the statement, so painting is finished when the
    // handler returns.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::red); }
};

TEST_F(ZuLegendTest, liesOnItsParentsBackground)
{
    auto *parent = new RedCard;
    auto *layout = new QVBoxLayout(parent);
    // Without margins the legend covers the whole card; otherwise the pixel checked below could
    // lie in a margin and prove nothing.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ZuLegend(1, items(1)));
    place(parent, QSize(200, 120));
    const QImage image = parent->grab().toImage();
    // The point is near the bottom right corner of the 200 x 120 card, away from the single entry.
    EXPECT_EQ(image.pixel(190, 110), qRgb(0xFF, 0, 0)) << "no fill of its own under the entries";
}
