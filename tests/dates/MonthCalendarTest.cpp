#include "tests/widgets/KitTestSupport.h"

#include "common/widgets/calendar/MonthCalendar.h"
#include "common/widgets/calendar/MonthCalendarDayCell.h"
#include "common/widgets/calendar/Today.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

namespace {

class MonthCalendarTest : public KitWidgetTest
{
protected:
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
        clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
    }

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
    ASSERT_EQ(days.size(), 42);
    EXPECT_EQ(days.front()->options().day.date(), QDate(2024, 4, 1));
    EXPECT_EQ(days.back()->options().day.date(), QDate(2024, 5, 12));
    EXPECT_EQ(days.front()->options().day.time(), QTime(0, 0));
    // Each row is one week: the cells go down by one cell height every seven days.
    EXPECT_EQ(days[7]->y() - days[0]->y(), 20);
    EXPECT_EQ(days[6]->x() - days[0]->x(), 120);

    // February of a common year starting on a Monday: four rows of February, two of March.
    grid->setOptions(QDateTime(QDate(2027, 2, 3), QTime()), 2, {}, {}, 2027, {});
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
        if (c.shape == DayCellShape::circle) {
            EXPECT_EQ(o.shapeColor, c.shapeColor);
        }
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
    EXPECT_EQ(grid->title(), "");
    MonthCalendarDayCell *sunday = grid->cellFor(QDate(2024, 4, 7));
    const QImage image = sunday->grab().toImage();
    EXPECT_EQ(pixelAt(image, QPoint(1, 1)), MonthCalendar::weekendBackground);
    EXPECT_EQ(pixelAt(image, QPoint(15, 3)), MonthCalendar::selectedColor);
    EXPECT_EQ(pixelAt(grid->cellFor(QDate(2024, 4, 9)), QPoint(1, 1)), 0xFFFFFFFFu);
}

TEST_F(MonthCalendarTest, clickingADaySelectsItAndReportsWhileOtherMonthsDoNothing)
{
    auto *grid = make(QDate(2024, 4, 10), 4, 2024);
    click(grid->cellFor(QDate(2024, 5, 2)));
    EXPECT_TRUE(calls.isEmpty());

    MonthCalendarDayCell *day = grid->cellFor(QDate(2024, 4, 23));
    hover(day);
    EXPECT_EQ(day->hoverState(), GestureEvents::enter);
    click(day);
    EXPECT_EQ(calls, QStringList({"changed 2024-04-23"}));
    EXPECT_EQ(grid->selectedDate(), QDateTime(QDate(2024, 4, 23), QTime(0, 0)));
    EXPECT_EQ(grid->cellFor(QDate(2024, 4, 23))->options().shapeColor,
              MonthCalendar::selectedColor);
    EXPECT_EQ(grid->cellFor(QDate(2024, 4, 10))->options().shape, DayCellShape::none);

    calls.clear();
    doubleClick(grid->cellFor(QDate(2024, 4, 24)), QPoint(10, 10));
    clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
    EXPECT_EQ(calls, QStringList({"double 2024-04-24"}));
}

} // namespace
