/*
 * Checks a month grid of six weeks starting on Monday: which days it shows, how each kind of day
 * is drawn, and what clicks and the keyboard do. The tests read the options of single cells for
 * most rules and compare grabbed pixels where the drawing itself matters. Today is fixed to 18
 * April 2024, and the callbacks write to one list, so that a wrong, missing or additional report
 * shows up in the comparison.
 */
#include "tests/widgets/KitTestSupport.h"

#include "common/widgets/calendar/MonthCalendar.h"
#include "common/widgets/calendar/MonthCalendarDayCell.h"
#include "common/widgets/calendar/Today.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

namespace {

class MonthCalendarTest : public KitWidgetTest
{
protected:
    // The selected date carries the time 9:45, which lets a test see that a newly clicked day
    // comes back at midnight instead.
    MonthCalendar *make(QDate selected, int month, int year, MonthCalendar::Options options = {})
    {
        return place(new MonthCalendar(
            QDateTime(selected, QTime(9, 45)), month,
            [this](const QDateTime &d) { calls << "changed " + d.toString("yyyy-MM-dd"); },
            [this](const QDateTime &d) { calls << "double " + d.toString("yyyy-MM-dd"); }, year,
            options));
    }
    void click(MonthCalendarDayCell *cell)
    {
        QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
        // A single click is told from a double click by time, so the test clock has to pass the
        // interval before the result is final.
        clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
    }

    // A Thursday, so that the look of today is not mixed with that of a weekend.
    FixedToday today{QDateTime(QDate(2024, 4, 18), QTime(10, 30))};
    QStringList calls;
};

TEST_F(MonthCalendarTest, aMonthStartingOnMondayFillsSixRowsFromThe1st)
{
    auto *grid = make(QDate(2024, 4, 10), 4, 2024);
    EXPECT_EQ(grid->title(), "Avril 2024");
    QStringList names;
    for (MonthCalendarDayCell *cell : grid->dayNameCells())
        names << cell->options().text;
    EXPECT_EQ(names, QStringList({"L", "M", "M", "J", "V", "S", "D"}));

    const QList<MonthCalendarDayCell *> days = grid->dayCells();
    // Six rows of seven: the 30 days of April, then 1 to 12 May.
    ASSERT_EQ(days.size(), 42);
    EXPECT_EQ(days.front()->options().day.date(), QDate(2024, 4, 1));
    EXPECT_EQ(days.back()->options().day.date(), QDate(2024, 5, 12));
    EXPECT_EQ(days.front()->options().day.time(), QTime(0, 0));
    // Each row is one week: the cells go down by one cell height every seven days.
    EXPECT_EQ(days[7]->y() - days[0]->y(), 20);
    // The seventh cell is six columns to the right of the first, 6 x 20 pixels with the default
    // cell width.
    EXPECT_EQ(days[6]->x() - days[0]->x(), 120);

    // February of a common year starting on a Monday: four rows of February, two of March.
    grid->setOptions(QDateTime(QDate(2027, 2, 3), QTime()), 2, {}, {}, 2027, {});
    // Index 27 closes the fourth row, so February ends exactly there and the fifth row opens with
    // 1 March.
    EXPECT_EQ(grid->dayCells()[27]->options().day.date(), QDate(2027, 2, 28));
    EXPECT_EQ(grid->dayCells()[28]->options().day.date(), QDate(2027, 3, 1));
    // A month starting on a Sunday begins six days earlier.
    grid->setOptions(QDateTime(), 9, {}, {}, 2024, {});
    EXPECT_EQ(grid->firstDisplayedDay(), QDate(2024, 8, 26));
}

TEST_F(MonthCalendarTest, cellKindsFollowTheFirstMatchingRule)
{
    auto *grid = make(QDate(2024, 4, 7), 4, 2024); // a Sunday
    struct Case
    {
        QDate day;
        QRgb text;
        int weight;
        DayCellShape shape;
        QRgb shapeColor;
        bool weekend;
        bool clickable;
    };
    // The rows go through the kinds in turn: selected, today, weekday, weekend, and two days of
    // the next month. The 7th is both selected and a Sunday: its text and disc follow the
    // selection, while the weekend shows only in the background. 4 May is a Saturday and keeps
    // that background, but has grey text and cannot be clicked.
    const Case cases[] = {
        {QDate(2024, 4, 7), 0xFFFFFFFF, 700, DayCellShape::circle, 0xFF448AFF, true, true},
        {QDate(2024, 4, 18), 0xFFFFFFFF, 400, DayCellShape::circle, 0xFFF44336, false, true},
        {QDate(2024, 4, 9), 0xFF1E1E1E, 400, DayCellShape::none, 0, false, true},
        {QDate(2024, 4, 13), 0xFF323232, 400, DayCellShape::none, 0, true, true},
        {QDate(2024, 5, 4), 0xFFB4B4B4, 400, DayCellShape::none, 0, true, false},
        {QDate(2024, 5, 2), 0xFFB4B4B4, 400, DayCellShape::none, 0, false, false},
    };
    for (const Case &c : cases) {
        const MonthCalendarDayCell *cell = grid->cellFor(c.day);
        ASSERT_NE(cell, nullptr) << c.day.toString().toStdString();
        const auto &o = cell->options();
        EXPECT_EQ(o.textColor, c.text) << c.day.toString().toStdString();
        EXPECT_EQ(o.fontWeight, c.weight) << c.day.toString().toStdString();
        EXPECT_EQ(o.shape, c.shape) << c.day.toString().toStdString();
        // A cell without a disc has no meaningful disc colour, so the 0 in the table is not
        // compared.
        if (c.shape == DayCellShape::circle) {
            EXPECT_EQ(o.shapeColor, c.shapeColor);
        }
        // Only weekend cells have a background of their own; the others leave it unset.
        EXPECT_EQ(o.backgroundColor.has_value(), c.weekend) << c.day.toString().toStdString();
        EXPECT_EQ(cell->isClickable(), c.clickable) << c.day.toString().toStdString();
    }

    // Today in the neighbouring month is a grey day of that month.
    grid->setOptions(QDateTime(QDate(2024, 3, 5), QTime()), 3, {}, {}, 2024, {});
    EXPECT_EQ(grid->cellFor(QDate(2024, 4, 4))->options().textColor, 0xFFB4B4B4u);
    EXPECT_EQ(grid->cellFor(QDate(2024, 4, 4))->options().shape, DayCellShape::none);
}

TEST_F(MonthCalendarTest, selectedSundayShowsTheBlueDiscOnTheGreyColumn)
{
    auto *grid = make(
        QDate(2024, 4, 7), 4, 2024,
        {.cellHeight = 30, .cellWidth = 30, .monthLabelVisible = false, .yearLabelVisible = false});
    // With both the month and the year hidden nothing is left of the title.
    EXPECT_EQ(grid->title(), "");
    MonthCalendarDayCell *sunday = grid->cellFor(QDate(2024, 4, 7));
    const QImage image = sunday->grab().toImage();
    // In a cell of 30 x 30 the corner (1, 1) lies outside the disc and shows the weekend grey,
    // while (15, 3), on the middle axis near the top, lies inside it.
    EXPECT_EQ(pixelAt(image, QPoint(1, 1)), MonthCalendar::weekendBackground);
    EXPECT_EQ(pixelAt(image, QPoint(15, 3)), MonthCalendar::selectedColor);
    // The same corner of a Tuesday is plain white, which shows that the grey comes from the
    // weekend column and not from the grid.
    EXPECT_EQ(pixelAt(grid->cellFor(QDate(2024, 4, 9)), QPoint(1, 1)), 0xFFFFFFFFu);
}

TEST_F(MonthCalendarTest, clickingADaySelectsItAndReportsWhileOtherMonthsDoNothing)
{
    auto *grid = make(QDate(2024, 4, 10), 4, 2024);
    // 2 May is visible in the April grid but belongs to the next month, so the click neither
    // selects nor reports it.
    click(grid->cellFor(QDate(2024, 5, 2)));
    EXPECT_TRUE(calls.isEmpty());

    MonthCalendarDayCell *day = grid->cellFor(QDate(2024, 4, 23));
    hover(day);
    EXPECT_EQ(day->hoverState(), GestureEvents::enter);
    click(day);
    EXPECT_EQ(calls, QStringList({"changed 2024-04-23"}));
    // The new selection is the midnight of the clicked day; the 9:45 of the former one is not
    // carried over.
    EXPECT_EQ(grid->selectedDate(), QDateTime(QDate(2024, 4, 23), QTime(0, 0)));
    EXPECT_EQ(grid->cellFor(QDate(2024, 4, 23))->options().shapeColor,
              MonthCalendar::selectedColor);
    // The disc moves with the selection: the 10th, an ordinary Wednesday, loses its own.
    EXPECT_EQ(grid->cellFor(QDate(2024, 4, 10))->options().shape, DayCellShape::none);

    calls.clear();
    doubleClick(grid->cellFor(QDate(2024, 4, 24)), QPoint(10, 10));
    // Lets the interval run out before looking, so that a single click reported late would show up
    // as an additional "changed" entry.
    clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
    EXPECT_EQ(calls, QStringList({"double 2024-04-24"}));
}

// The keyboard's ring leaves the day's number whole, with a pixel of space round it: on a plain
// day and on the discs of the selected day and of today, in the small cells of the quarter,
// semester and year views and in the large cells of the month view.
TEST_F(MonthCalendarTest, theKeyboardRingLeavesTheDayNumberReadable)
{
    const MonthCalendar::Options large = MonthCalendar::Options::largeCells();
    struct Case
    {
        const char *what;
        MonthCalendar::Options options;
        QDate day;
    };
    // April 2024 with the 7th (a Sunday) selected and the 18th today.
    const Case cases[] = {
        {"selected", {}, QDate(2024, 4, 7)},          {"today", {}, QDate(2024, 4, 18)},
        {"weekday", {}, QDate(2024, 4, 23)},          {"weekend", {}, QDate(2024, 4, 28)},
        {"large selected", large, QDate(2024, 4, 7)}, {"large today", large, QDate(2024, 4, 18)},
        {"large weekday", large, QDate(2024, 4, 23)}};
    for (const Case &c : cases) {
        auto *grid = make(QDate(2024, 4, 7), 4, 2024, c.options);
        QApplication::setActiveWindow(&host());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host()));
        // The reason matters: focus gained by Tab counts as keyboard use, which is when the ring
        // is wanted.
        grid->setFocus(Qt::TabFocusReason);
        // Home goes to the 1st, and each Right moves one day on, so the 18th takes 17 presses. The
        // check of `focusRing` below confirms that the ring arrived on the expected cell.
        QTest::keyClick(grid, Qt::Key_Home);
        for (int day = 1; day < c.day.day(); ++day)
            QTest::keyClick(grid, Qt::Key_Right);
        MonthCalendarDayCell *cell = grid->cellFor(c.day);
        ASSERT_NE(cell, nullptr) << c.what;
        ASSERT_TRUE(cell->options().focusRing) << c.what;
        const QImage ringed = cell->grab().toImage();

        // The same cell without its ring, and without its number, on the same window.
        const auto drawn = [this](const MonthCalendarDayCell::Options &options) {
            MonthCalendarDayCell reference(options, &host());
            // Placed at the right edge of the host, clear of the grid's left side. The cell is
            // destroyed on return, but the grabbed image is a copy.
            reference.move(host().width() - reference.width(), 0);
            reference.show();
            return reference.grab().toImage();
        };
        MonthCalendarDayCell::Options options = cell->options();
        options.focusRing = false;
        const QImage plain = drawn(options);
        // Only the text goes; disc and background stay, so the difference from `plain` is the
        // number alone.
        options.text.clear();
        const QImage blank = drawn(options);
        ASSERT_EQ(ringed.size(), plain.size()) << c.what;

        bool ringShown = false;
        int numberPixels = 0;
        QList<QPoint> touched;
        for (int y = 0; y < plain.height(); ++y) {
            for (int x = 0; x < plain.width(); ++x) {
                // Guards against a test that passes because no ring was drawn at all: at least one
                // pixel has to differ.
                ringShown = ringShown || ringed.pixel(x, y) != plain.pixel(x, y);
                if (plain.pixel(x, y) == blank.pixel(x, y))
                    continue;
                ++numberPixels;
                // A pixel of the number and the pixels round it are as without the ring.
                const QRect around = QRect(x - 1, y - 1, 3, 3).intersected(plain.rect());
                if (ringed.copy(around) != plain.copy(around))
                    touched << QPoint(x, y);
            }
        }
        // A cell whose number was never drawn would have nothing to touch and would pass the last
        // check for no reason.
        EXPECT_GT(numberPixels, 0) << c.what;
        EXPECT_TRUE(ringShown) << c.what << ": no ring";
        EXPECT_TRUE(touched.isEmpty())
            << c.what << ": the ring touches " << touched.size() << " of the number's "
            << numberPixels << " pixels, the first at " << touched.value(0).x() << ","
            << touched.value(0).y();
        // Leaves the host without a grid for the next case, whose cells may have another size.
        delete grid;
    }
}

} // namespace
