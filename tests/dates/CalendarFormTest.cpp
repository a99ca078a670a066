/*
 * Checks the pieces of the calendar without the dialog around them: the period selector with its
 * arrows, the form with its grids and tabs, and the drop-down that lists numbers. Callbacks write
 * what they receive into `calls` or `reported`, and comparing the whole list checks the order as
 * well as the absence of extra reports. The widgets keep their own state after a step or a pick,
 * while setOptions() is the way an owner imposes a new one. The click helpers move the clock past
 * the double-click interval, except in the test about two quick clicks.
 */
#include "DatesTestSupport.h"
#include "tests/widgets/KitTestSupport.h"

#include "common/widgets/calendar/DateCalendarPickerCustomForm.h"
#include "common/widgets/calendar/MonthCalendar.h"
#include "common/widgets/calendar/MonthCalendarDayCell.h"
#include "common/widgets/calendar/SelectEnumerationPicker.h"
#include "common/widgets/calendar/SelectPeriodAndYear.h"
#include "common/widgets/calendar/Today.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/autocomplete/InputTextAutoComplete.h"
#include "common/widgets/input/sliding/ZuSlidingSegmentedControl.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

namespace {

// Leaves the time out, so the lists of calls compare days; the time is checked on the form's date.
QString dayText(const QDateTime &d)
{
    return d.toString("yyyy-MM-dd");
}

class PeriodSelectorTest : public KitWidgetTest
{
protected:
    // Builds a selector limited to the years 2014 to 2044. Each report becomes
    // "month/quarter/semester/year", so one string shows which number moved and which were passed
    // on untouched. `calls` is shared by the selectors of a test, which clears it between them.
    SelectPeriodAndYear *make(YearPeriods period, int month, int quarter, int semester, int year)
    {
        return place(new SelectPeriodAndYear(
            2044, 2014, month,
            [this](int m, int q, int s, int y) {
                calls << QString("%1/%2/%3/%4").arg(m).arg(q).arg(s).arg(y);
            },
            QMargins(0, 20, 0, 15), period, quarter, semester, year));
    }
    // A click, then the double-click delay: the next click is a click of its own.
    void tap(ZuIcon *arrow)
    {
        QTest::mouseClick(arrow, Qt::LeftButton, {}, arrow->rect().center());
        clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
    }

    QStringList calls;
};

TEST_F(PeriodSelectorTest, arrowsAreDisabledExactlyWhereTheirStepChangesNothing)
{
    // December 2044 is the last month allowed, so the step forward has nowhere to go.
    auto *selector = make(YearPeriods::month, 12, 4, 2, 2044);
    EXPECT_FALSE(selector->nextArrow()->options().enabled);
    EXPECT_TRUE(selector->previousArrow()->options().enabled);
    EXPECT_EQ(selector->decTooltip(), "Mois précédent");
    EXPECT_EQ(selector->incTooltip(), "Mois suivant");
    // A click on the disabled arrow must stay silent too, whatever it looks like.
    tap(selector->nextArrow());
    EXPECT_TRUE(calls.isEmpty());
    tap(selector->previousArrow());
    EXPECT_EQ(calls, QStringList({"11/4/2/2044"}));

    calls.clear();
    // The other end, January 2014, set on the same selector: the arrows must be worked out again
    // from the new options.
    selector->setOptions(2044, 2014, 1, {}, {}, YearPeriods::month, 1, 1, 2014);
    EXPECT_FALSE(selector->previousArrow()->options().enabled);
    EXPECT_TRUE(selector->nextArrow()->options().enabled);

    // Quarter 4 of a year below the maximum: the next quarter is Q1 of the next year, with the
    // month and semester reported unchanged.
    selector = make(YearPeriods::quarter, 11, 4, 2, 2030);
    calls.clear();
    tap(selector->nextArrow());
    EXPECT_EQ(calls, QStringList({"11/1/2/2031"}));
    tap(selector->previousArrow());
    // No owner has sent the new quarter back in between. Stepping from Q1 of 2031 to Q4 of 2030
    // shows that the selector remembers its own step.
    EXPECT_EQ(calls.last(), "11/4/2/2030");

    // Semester view on the maximum year.
    selector = make(YearPeriods::semester, 3, 1, 2, 2044);
    EXPECT_FALSE(selector->nextArrow()->options().enabled);
    // The maximum year alone does not disable the arrow: from the first semester of 2044 there is
    // still the second.
    selector = make(YearPeriods::semester, 3, 1, 1, 2044);
    calls.clear();
    tap(selector->nextArrow());
    EXPECT_EQ(calls, QStringList({"3/1/2/2044"}));
}

TEST_F(PeriodSelectorTest, yearViewAndAZeroPeriodStepWholeYears)
{
    auto *selector = make(YearPeriods::year, 5, 2, 1, 2020);
    EXPECT_TRUE(selector->onlyYear());
    EXPECT_EQ(selector->decTooltip(), "Année précédente");
    EXPECT_EQ(selector->incTooltip(), "Année suivante");
    EXPECT_TRUE(selector->periodValues().isEmpty());
    tap(selector->nextArrow());
    // The year moves; the month, quarter and semester come back as they were given.
    EXPECT_EQ(calls, QStringList({"5/2/1/2021"}));

    // Month 0 means no month is chosen, so the selector behaves as in the year view. A step is
    // then a whole year, and 2014, the minimum, disables the way back.
    selector = make(YearPeriods::month, 0, 2, 1, 2014);
    EXPECT_TRUE(selector->onlyYear());
    EXPECT_FALSE(selector->previousArrow()->options().enabled);
    EXPECT_EQ(selector->incTooltip(), "Année suivante");

    selector = make(YearPeriods::quarter, 1, 1, 1, 2020);
    EXPECT_EQ(selector->periodValues().at(1).second, "2ème trimestre");
    // The years run downwards, from the maximum to the minimum.
    EXPECT_EQ(selector->years().front(), 2044);
    EXPECT_EQ(selector->years().back(), 2014);
}

class CalendarFormTest : public KitWidgetTest
{
protected:
    // The date goes in at 08:00, so that a pick returned at midnight can be told from it. The
    // callbacks prefix their text, which makes their order readable in `calls`. A test that calls
    // this in a loop deletes the form itself before the next one.
    DateCalendarPickerCustomForm *make(QDate date, YearPeriods period)
    {
        form = place(new DateCalendarPickerCustomForm(
            QDateTime(date, QTime(8, 0)), period,
            [this](const QDateTime &d) { calls << "double " + dayText(d); },
            [this](const QDateTime &d) { calls << "changed " + dayText(d); },
            [this](YearPeriods p) { calls << toString(p); }));
        form->resize(680, form->sizeHint().height());
        return form;
    }
    // Months in the order of the grids, without their years.
    QList<int> shownMonths() const
    {
        QList<int> months;
        for (MonthCalendar *grid : form->calendars())
            months << grid->month();
        return months;
    }
    // Clicks the day in the grid of its own month and passes over a neighbouring grid that shows
    // it greyed. The year is not compared, so the day must belong to the year on display.
    void click(QDate day)
    {
        for (MonthCalendar *grid : form->calendars()) {
            if (grid->month() != day.month())
                continue;
            MonthCalendarDayCell *cell = grid->cellFor(day);
            QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
            clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
            return;
        }
        // Reached when no grid shows the month: the test fails here and not by a missing call
        // later on.
        ADD_FAILURE() << "no grid for " << day.toString().toStdString();
    }

    // The year list is counted from this date: 2024 - 10 = 2014 and 2024 + 20 = 2044.
    FixedToday today{QDateTime(QDate(2024, 6, 3), QTime(14, 0))};
    DateCalendarPickerCustomForm *form = nullptr;
    QStringList calls;
};

TEST_F(CalendarFormTest, eachPeriodShowsItsGridsFromTheDatesPeriod)
{
    make(QDate(2024, 11, 15), YearPeriods::quarter);
    // The grids start at the beginning of the period, October, and not at the month of the date.
    EXPECT_EQ(shownMonths(), QList<int>({10, 11, 12}));
    EXPECT_EQ(form->calendarRows(), QList<int>({3}));
    EXPECT_EQ(form->periodTabs()->groupValue(), QVariant(1));
    EXPECT_EQ(form->periodTabs()->backgroundColor(), 0x1E767680u);
    EXPECT_EQ(form->periodSelector()->year(), 2024);
    EXPECT_EQ(form->periodSelector()->years().front(), 2044); // current year + 20
    EXPECT_EQ(form->periodSelector()->years().back(), 2014);  // current year - 10

    // The date stays the same and only the period changes, so the grids must be rebuilt from 15
    // November: the second semester starts in July.
    form->setOptions(form->date(), YearPeriods::semester, {}, {}, {});
    EXPECT_EQ(shownMonths(), QList<int>({7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(form->calendarRows(), QList<int>({3, 3}));

    form->setOptions(form->date(), YearPeriods::year, {}, {}, {});
    EXPECT_EQ(shownMonths().size(), 12);
    EXPECT_EQ(form->calendarRows(), QList<int>({4, 4, 4}));

    form->setOptions(form->date(), YearPeriods::month, {}, {}, {});
    // The month view has a single grid, and the sizes checked below are those it takes when alone.
    ASSERT_EQ(form->calendars().size(), 1);
    const MonthCalendar *single = form->calendars().front();
    EXPECT_EQ(single->month(), 11);
    EXPECT_EQ(single->options().cellWidth, 30);
    EXPECT_EQ(single->options().daysLabelCellHeight, 24);
    EXPECT_EQ(single->options().daysInMonthFontSize, 14);
    EXPECT_EQ(single->title(), "");
}

// The year list runs from ten years back to twenty ahead, and always holds the year of the date
// the calendar opens on (a birth date, a date far ahead), which it shows.
TEST_F(CalendarFormTest, theYearListHoldsTheYearOfTheDateShown)
{
    struct Case
    {
        QDate date;
        int first;
        int last;
    };
    // One end is stretched at most: 1985 lies below 2014 and becomes the last year, 2060 lies
    // above 2044 and becomes the first, and 2024 changes neither.
    const Case cases[] = {
        {QDate(1985, 4, 12), 2044, 1985},
        {QDate(2024, 11, 15), 2044, 2014},
        {QDate(2060, 1, 2), 2060, 2014},
    };
    for (const Case &c : cases) {
        make(c.date, YearPeriods::month);
        const SelectPeriodAndYear *selector = form->periodSelector();
        EXPECT_EQ(selector->years().front(), c.first) << c.date.year();
        EXPECT_EQ(selector->years().back(), c.last) << c.date.year();
        EXPECT_EQ(selector->year(), c.date.year());
        // The drop-down shows a label only for a value in its list, so this fails if the year was
        // left out.
        EXPECT_EQ(selector->yearPicker()->currentLabel(), QString::number(c.date.year()));
        delete form;
    }
}

// Two quick clicks on an arrow (the second one a double click for the platform) step twice:
// months in the month view, years in the year view, back and forth.
TEST_F(CalendarFormTest, twoQuickClicksOnAnArrowStepTwice)
{
    struct Case
    {
        YearPeriods period;
        bool next;
        QList<int> months;
        int year;
    };
    // Two steps from November 2024: forward to January, which carries the year to 2025; back to
    // September of the same year; in the year view, from 2024 to 2026.
    const Case cases[] = {
        {YearPeriods::month, true, {1}, 2025},
        {YearPeriods::month, false, {9}, 2024},
        {YearPeriods::year, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 2026},
    };
    for (const Case &c : cases) {
        make(QDate(2024, 11, 15), c.period);
        SelectPeriodAndYear *selector = form->periodSelector();
        ZuIcon *arrow = c.next ? selector->nextArrow() : selector->previousArrow();
        // The platform sends the second press as a double-click event, not as another press. An
        // arrow that ignored it would step once only.
        doubleClick(arrow, arrow->rect().center());
        settleEvents();
        EXPECT_EQ(shownMonths(), c.months) << toString(c.period).toStdString();
        EXPECT_EQ(selector->year(), c.year) << toString(c.period).toStdString();
        delete form;
    }
}

TEST_F(CalendarFormTest, aClickOnADayReportsTheChangeThenTheChoice)
{
    make(QDate(2024, 11, 15), YearPeriods::quarter);
    click(QDate(2024, 10, 31)); // a grey day of the November grid is not this click
    // The order matters to an owner that closes on the choice: it has been told the new date by
    // then.
    EXPECT_EQ(calls, QStringList({"changed 2024-10-31", "double 2024-10-31"}));
    EXPECT_EQ(form->date(), QDateTime(QDate(2024, 10, 31), QTime(0, 0)));
    // The form's own pick does not move the grids.
    EXPECT_EQ(shownMonths(), QList<int>({10, 11, 12}));

    calls.clear();
    // Grid 1 is November, where 1 December is a greyed day. Unlike the click above, this one goes
    // to the cell directly, since click() would pick the December grid.
    MonthCalendarDayCell *grey = form->calendars()[1]->cellFor(QDate(2024, 12, 1));
    QTest::mouseClick(grey, Qt::LeftButton, {}, grey->rect().center());
    clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(CalendarFormTest, periodTabsReportThePeriodAndStepsKeepTheirOwnPeriods)
{
    make(QDate(2024, 11, 15), YearPeriods::month);
    // Step two months back in the month view, then switch to the quarter view: it shows the
    // quarter of the date last synchronised, not that of the month reached.
    for (int i = 0; i < 2; ++i) {
        ZuIcon *previous = form->periodSelector()->previousArrow();
        QTest::mouseClick(previous, Qt::LeftButton, {}, previous->rect().center());
        clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
    }
    // 11 - 2 = 9. The steps moved the grid but reported nothing: `calls` holds just the period
    // further down.
    EXPECT_EQ(shownMonths(), QList<int>({9}));

    ZuSlidingSegmentedControl *tabs = form->periodTabs();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->segmentRect(1).center().toPoint());
    EXPECT_EQ(calls, QStringList({"YearPeriods.quarter"}));
    EXPECT_EQ(form->period(), YearPeriods::quarter);
    // September lies in the third quarter, yet the fourth is shown, because the date is still 15
    // November.
    EXPECT_EQ(shownMonths(), QList<int>({10, 11, 12}));

    // A date from outside (the opener's "Aujourd'hui") moves everything to it.
    form->setOptions(Today::now(), form->period(), {}, {}, {});
    EXPECT_EQ(shownMonths(), QList<int>({4, 5, 6}));
    // The month and the semester follow the new date as well, though the quarter is the period on
    // display.
    EXPECT_EQ(form->month(), 6);
    EXPECT_EQ(form->semester(), 1);
}

} // namespace

namespace {

class EnumerationPickerTest : public KitWidgetTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, as the host is used right after it.
        KitWidgetTest::SetUp();
        host().show();
        host().activateWindow();
        // The keys below are sent to the application's focus widget, which exists only while a
        // window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host()));
    }
    // Opens the picker's list with a click and takes the row `steps` below the current one.
    void choose(SelectEnumerationPicker *picker, int steps)
    {
        InputTextAutoComplete *field = picker->field();
        // Aims at the text of the value, whose geometry is relative to the field only if the field
        // is its direct parent.
        QTest::mouseClick(field, Qt::LeftButton, {}, field->valueText()->geometry().center());
        settleEvents();
        clock().advance(20);
        settleEvents();
        ASSERT_TRUE(field->overlayIsVisible());
        // The focus widget is read again for each key, so the keys follow the keyboard wherever
        // opening the list has put it. With 0 steps, Enter takes the current row.
        for (int i = 0; i < steps; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settleEvents();
    }
    // The first half of each couple, in list order: the key, not the label shown.
    QStringList keys(const SelectEnumerationPicker &picker) const
    {
        QStringList list;
        for (const dataCoupleDynamic &couple : picker.items().items())
            list << couple.value1.toString();
        return list;
    }
    QList<double> reported;
};

TEST_F(EnumerationPickerTest, itemsComeFromTheNumbersOrTheCouples)
{
    SelectEnumerationPicker sorted(2020, {}, {.values = QList<double>{2030, 2010, 2020, 2010}});
    // Sorted upwards, and 2010, given twice, is listed once.
    EXPECT_EQ(keys(sorted), QStringList({"2010", "2020", "2030"}));
    EXPECT_EQ(sorted.currentLabel(), "2020");
    SelectEnumerationPicker asGiven(7, {},
                                    {.values = QList<double>{2030, 2010}, .sortValues = false});
    EXPECT_EQ(keys(asGiven), QStringList({"2030", "2010"}));
    // 7 is not among the values: the label stays empty and no other item takes its place.
    EXPECT_EQ(asGiven.currentLabel(), "");

    KeyValueList quarters;
    quarters.addKeyValue("1", "1er trimestre");
    quarters.addKeyValue("2", "2ème trimestre");
    SelectEnumerationPicker couples(2, {}, {.keyValues = quarters});
    EXPECT_EQ(couples.currentLabel(), "2ème trimestre");
    // An empty list of values is not the same as no list: it wins over the couples and leaves the
    // picker without items.
    SelectEnumerationPicker emptyValues(2, {}, {.keyValues = quarters, .values = QList<double>{}});
    EXPECT_TRUE(keys(emptyValues).isEmpty());
    // A fraction is kept, whereas the whole numbers above are written without decimals.
    EXPECT_EQ(SelectEnumerationPicker::formatString(1.5), "1.5");
    EXPECT_EQ(enumText(EnumerationPickerTypes::none), "EnumerationPickerTypes.none");
}

TEST_F(EnumerationPickerTest, takingAnItemReportsItsNumberUnlessItIsCurrent)
{
    auto *picker = place(new SelectEnumerationPicker(2020, [this](double v) { reported << v; },
                                                     {.values = QList<double>{2019, 2020, 2021}}),
                         QSize(120, 40));
    settleEvents();
    EXPECT_EQ(picker->field()->valueText()->text(), "2020");
    choose(picker, 1);
    EXPECT_EQ(reported, QList<double>({2021}));
    // The picker takes the new value itself, without waiting for its owner to send it back. The
    // next choice therefore starts from 2021.
    EXPECT_EQ(picker->value(), 2021);
    // Enter on the current row: the list closes and nothing is added to the report.
    choose(picker, 0);
    EXPECT_EQ(reported, QList<double>({2021}));
}

TEST_F(EnumerationPickerTest, periodSelectorDropDownsFollowThePeriod)
{
    QStringList calls;
    auto *selector = place(new SelectPeriodAndYear(
        2044, 2014, 11,
        [&](int m, int q, int s, int y) {
            calls << QString("%1/%2/%3/%4").arg(m).arg(q).arg(s).arg(y);
        },
        QMargins(), YearPeriods::month, 4, 2, 2024));
    settleEvents();
    EXPECT_EQ(selector->periodPicker()->currentLabel(), "Novembre");
    EXPECT_EQ(selector->periodPicker()->width(), SelectPeriodAndYear::periodPickerWidth);
    EXPECT_EQ(selector->yearPicker()->width(), SelectPeriodAndYear::yearPickerWidth);
    EXPECT_EQ(selector->yearPicker()->items().items().front().value1.toString(), "2044");
    choose(selector->periodPicker(), 1);
    // One row below November is December; the quarter and the semester are passed on as given.
    EXPECT_EQ(calls, QStringList({"12/4/2/2024"}));
    choose(selector->yearPicker(), 1); // the list runs from the newest year down
    // The year goes down by one, and the 12 shows that the month picked just before was kept.
    EXPECT_EQ(calls.last(), "12/4/2/2023");

    selector->setOptions(2044, 2014, 11, {}, {}, YearPeriods::year, 4, 2, 2024);
    settleEvents();
    EXPECT_FALSE(selector->periodPicker()->isVisible());
    // Back to the month view with month 0: no item matches, so the label is empty.
    selector->setOptions(2044, 2014, 0, {}, {}, YearPeriods::month, 4, 2, 2024);
    settleEvents();
    EXPECT_EQ(selector->periodPicker()->currentLabel(), "");
}

} // namespace
