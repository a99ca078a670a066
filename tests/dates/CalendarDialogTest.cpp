/*
 * Opens the calendar dialog, drives it by clicks and keys, and checks what it hands back. Most
 * tests start it through open(), which runs ShowDateCalendarPicker as a task whose continuation
 * fills `answer`; as long as `answer` is empty, the dialog has not been resolved. The focus tests
 * take another path: a FieldOnMainWindow gets the keyboard from clickIntoField(), Enter makes the
 * field open the calendar, and takeOpenedCalendar() finds the same `frame` and `form`. There the
 * outcome is read from the owner's value and from where the keyboard lands, and `answer` plays no
 * part. Clock and window activation are moved by hand, so their order in a test matters.
 */
#include "tests/dialogs/DialogTestSupport.h"

#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/calendar/DateCalendarPickerCustomForm.h"
#include "common/widgets/calendar/DateCalendarPickerDialog.h"
#include "common/widgets/calendar/MonthCalendar.h"
#include "common/widgets/calendar/MonthCalendarDayCell.h"
#include "common/widgets/calendar/SelectEnumerationPicker.h"
#include "common/widgets/calendar/SelectPeriodAndYear.h"
#include "common/widgets/calendar/ShowDateCalendarPicker.h"
#include "common/widgets/calendar/Today.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/autocomplete/InputTextAutoComplete.h"
#include "common/widgets/input/date/ZuInputDateDesktopPicker.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/sliding/ZuSlidingSegmentedControl.h"
#include "tests/support/PersonTyping.h"
#include "tests/support/ToldFocus.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QStyleHints>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using R = ModalDialogActionResults;

// A date field in the main window, in global focus mode, whose owner keeps the date and the
// focus flag it reports.
struct FieldOnMainWindow
{
    // The field is first built without callbacks, then rebuild() hands it the ones that write into
    // this owner. The owner must therefore stay at one address while the field lives.
    explicit FieldOnMainWindow(QWidget *window)
    {
        field = new ZuInputDateDesktopPicker(
            InputDecorationTypes::desktopsmall, true, true, false, {}, true, false, value,
            QStringLiteral("Date de naissance"), {}, {}, {}, YearPeriods::month, {}, window);
        rebuild();
        field->setGeometry(20, 20, 250, field->sizeHint().height());
        field->show();
    }
    // The callbacks capture this owner, so the field must not outlive it, even though the window
    // it was built on lives longer.
    ~FieldOnMainWindow() { delete field; }
    // Closes the loop between field and owner: a callback stores what the field reports, then
    // calls rebuild() so that the field is given the stored value and focus flag back. Without
    // that second step the field would keep the options of the previous build and disagree with
    // its owner.
    void rebuild()
    {
        field->setOptions(
            InputDecorationTypes::desktopsmall, true, true, false, {}, true, hasFocus, value,
            QStringLiteral("Date de naissance"), {},
            [this](const QDateTime &d) {
                value = d;
                rebuild();
            },
            [this](bool f) {
                hasFocus = f;
                rebuild();
            },
            YearPeriods::month, {});
    }
    FieldLineEdit *dayBox() const { return field->box(ZuInputDateDesktopPicker::Part::day); }

    QDateTime value{QDate(2024, 11, 15), QTime(0, 0)};
    bool hasFocus = false;
    ZuInputDateDesktopPicker *field = nullptr;
};

// The platform gives the main window back its activation as soon as the calendar's window
// goes, before anything the application queued meanwhile runs (as a window manager may).
class ActivatesMainWindowAsItHides : public QObject
{
public:
    ActivatesMainWindowAsItHides(QWidget *route, QWidget *window)
        : _window(window)
    {
        // The filter sits on the route's own window, so the route must already exist; a filter
        // object that is destroyed is removed by Qt.
        route->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Qt sends the hide event from inside the hiding itself and does not post it, which is
        // what puts this activation ahead of queued work.
        if (event->type() == QEvent::Hide && _window)
            QApplication::setActiveWindow(_window);
        // The event is only observed: returning true would keep it from the route.
        return false;
    }

private:
    // Becomes null if the window is destroyed first, which the test in eventFilter() relies on.
    QPointer<QWidget> _window;
};

// Fixture holding one calendar at a time. `frame` and `form` are borrowed from the dialog's route
// and replaced by the next open() or takeOpenedCalendar(), so they are meant for use while that
// calendar is open.
class CalendarDialogTest : public DialogTest
{
protected:
    void open(QDate date, YearPeriods period)
    {
        // Some tests open the dialog twice; an answer left from the first round would pass for the
        // second one's.
        answer.reset();
        // The date goes in at 08:15, a time no test expects back: a picked day answered at 00:00
        // shows that the time was dropped.
        task.emplace(ShowDateCalendarPicker(&mainWindow(), QDateTime(date, QTime(8, 15)), period)
                         .then([this](DateCalendarPickerReturn r) { answer = r; }));
        // The route has to be up before topRoute() can give its content.
        settle();
        frame = qobject_cast<CustomModalDialog *>(topRoute()->content());
        ASSERT_NE(frame, nullptr);
        form = qobject_cast<DateCalendarPickerCustomForm *>(frame->body());
        ASSERT_NE(form, nullptr);
    }
    // The grid is chosen by its position on display because one day can have a cell in two grids:
    // in the last quarter of 2024, 2 December is a live day of grid 2 and a greyed one of grid 1.
    void clickDay(QDate day, int gridIndex)
    {
        MonthCalendarDayCell *cell = form->calendars()[gridIndex]->cellFor(day);
        ASSERT_NE(cell, nullptr);
        click(cell);
        // One millisecond past the interval, so that the next click starts afresh and is not taken
        // for the second half of a double click.
        clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
        settle();
    }
    // The tabs are one widget, so the click is aimed at the centre of the segment with that key.
    // Key 1 is the quarter, 2 the semester and 3 the year.
    void chooseTab(int key)
    {
        ZuSlidingSegmentedControl *tabs = form->periodTabs();
        click(tabs, tabs->segmentRect(key).center().toPoint());
        settle();
    }
    // Takes the first ZuIconButton found at any depth under the frame, so it relies on no other
    // button of that class coming before "Aujourd'hui".
    ZuIconButton *todayButton() const { return frame->findChild<ZuIconButton *>(); }
    // The field takes the keyboard from a click, as the user gives it: its day box selected.
    void clickIntoField(const FieldOnMainWindow &owner, PersonTyping &typing)
    {
        QApplication::setActiveWindow(&mainWindow());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow()));
        // 30 px from the left edge falls in the day box; the last assertion of this helper would
        // catch a layout where it no longer does.
        click(owner.field, QPoint(30, owner.field->height() / 2));
        // Both delays are waited out together: the click must be settled as a single one, and the
        // field hands on the focus only after its own delay.
        typing.wait(QGuiApplication::styleHints()->mouseDoubleClickInterval() +
                    ZuInputDateDesktopPicker::focusDelayMs);
        ASSERT_EQ(PersonTyping::target(), owner.dayBox());
    }
    // The calendar a field opened, made active as the platform makes it: `frame` and `form`.
    void takeOpenedCalendar()
    {
        ModalRoute *route = topRoute();
        ASSERT_NE(route, nullptr);
        frame = qobject_cast<CustomModalDialog *>(route->content());
        ASSERT_NE(frame, nullptr);
        // Keys go to the active window, so the route must really be active before a test types
        // into the calendar.
        QApplication::setActiveWindow(route);
        ASSERT_TRUE(QTest::qWaitForWindowActive(route));
        form = qobject_cast<DateCalendarPickerCustomForm *>(frame->body());
        ASSERT_NE(form, nullptr);
    }

    // Pins the present, seconds included, so that "Aujourd'hui" has an exact expected answer.
    FixedToday today{QDateTime(QDate(2024, 6, 3), QTime(14, 25, 10))};
    std::optional<QCoro::Task<>> task;
    std::optional<DateCalendarPickerReturn> answer;
    CustomModalDialog *frame = nullptr;
    DateCalendarPickerCustomForm *form = nullptr;
};

TEST_F(CalendarDialogTest, widthFollowsThePeriodOnDisplay)
{
    open(QDate(2024, 11, 15), YearPeriods::month);
    EXPECT_EQ(frame->width(), 320);
    EXPECT_FALSE(frame->options().closeIconVisible);
    EXPECT_EQ(frame->actionButtons(), ModalDialogActionButtons::okcancel);
    chooseTab(1);
    EXPECT_EQ(frame->width(), 510);
    chooseTab(2);
    EXPECT_EQ(frame->width(), 510);
    // One entry per row, giving the number of grids in it: 3 + 3 = 6 months. With three grids to a
    // row, as in the quarter, the width stays at 510.
    EXPECT_EQ(form->calendarRows(), QList<int>({3, 3}));
    chooseTab(3);
    // Four grids to a row need the widest frame; the twelve months make three such rows.
    EXPECT_EQ(frame->width(), 680);
    EXPECT_EQ(form->calendarRows(), QList<int>({4, 4, 4}));
    EXPECT_FALSE(answer);
    // The width can also be asked for without a dialog, and must agree with the one measured
    // above.
    EXPECT_EQ(calendarDialog::widthFor(YearPeriods::quarter), 510);
}

TEST_F(CalendarDialogTest, aClickOnADayClosesWithItAndThePeriodOnDisplay)
{
    open(QDate(2024, 11, 15), YearPeriods::quarter);
    ASSERT_EQ(form->calendars().size(), 3);
    // The quarter holding 15 November runs from October to December, so grid 0 is October and grid
    // 1, used below, is November.
    EXPECT_EQ(form->calendars()[0]->month(), 10);
    // A greyed day of a neighbouring month does nothing.
    clickDay(QDate(2024, 12, 2), 1);
    EXPECT_FALSE(answer);
    // The route is still there to be popped, so the greyed day has not closed the dialog.
    EXPECT_TRUE(Pages::canPop());

    clickDay(QDate(2024, 11, 20), 1);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result, R::ok);
    EXPECT_EQ(answer->period, YearPeriods::quarter);
    EXPECT_EQ(answer->date, QDateTime(QDate(2024, 11, 20), QTime(0, 0)));
    EXPECT_FALSE(Pages::canPop());
    // Pins the whole text: names with their enumeration, milliseconds, and a "; " after the last
    // item too.
    EXPECT_EQ(answer->toString(), "result=ModalDialogActionResults.ok; period=YearPeriods.quarter; "
                                  "date=2024-11-20 00:00:00.000; ");
}

TEST_F(CalendarDialogTest, aPeriodChosenBeforeTheDayComesBackWithIt)
{
    open(QDate(2024, 11, 15), YearPeriods::month);
    chooseTab(2);
    // The semester view shows July to December, so August is grid 1. The year is still that of the
    // opening date.
    clickDay(QDate(2024, 8, 6), 1);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->period, YearPeriods::semester);
    EXPECT_EQ(answer->date.date(), QDate(2024, 8, 6));
}

TEST_F(CalendarDialogTest, cancelAndAClickOutsideLeaveTheRecordAsCreated)
{
    for (bool outside : {false, true}) {
        open(QDate(2024, 11, 15), YearPeriods::year);
        // Opened on the year and switched to the quarter: the month expected below is neither of
        // them, which shows that a dismissed dialog passes on no period it displayed.
        chooseTab(1);
        if (outside)
            click(topRoute(), QPoint(5, 5));
        else
            click(frame->buttonsRow()->button(R::cancel));
        settle();
        ASSERT_TRUE(answer) << outside;
        // The "Annuler" button also gives `close`, not `cancel`: both ways out end in the same
        // record.
        EXPECT_EQ(answer->result, R::close) << outside;
        EXPECT_FALSE(answer->ok());
        EXPECT_EQ(answer->period, YearPeriods::month) << outside;
        EXPECT_FALSE(answer->date.isValid()) << outside;
        EXPECT_EQ(answer->toString(),
                  "result=ModalDialogActionResults.close; period=YearPeriods.month; date=null; ");
        EXPECT_FALSE(Pages::canPop());
    }
}

TEST_F(CalendarDialogTest, todayStaysOpenOnTodayAndOkGivesTheMomentWithItsTime)
{
    // Another year and another quarter than the pinned today, so the grids really have to move.
    open(QDate(2021, 2, 10), YearPeriods::quarter);
    ASSERT_NE(todayButton(), nullptr);
    EXPECT_EQ(todayButton()->caption()->text(), "Aujourd'hui");
    click(todayButton(), todayButton()->buttonRect().center());
    settle();
    EXPECT_FALSE(answer);
    EXPECT_EQ(form->date(), Today::now());
    EXPECT_EQ(form->calendars()[0]->month(), 4); // the second quarter of 2024
    EXPECT_EQ(form->calendars()[0]->year(), 2024);

    click(frame->buttonsRow()->button(R::ok));
    settle();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result, R::ok);
    EXPECT_EQ(answer->period, YearPeriods::quarter);
    // "Ok" returns the form's date as it stands, hence 14:25:10. A click on a day would have
    // returned midnight.
    EXPECT_EQ(answer->date, QDateTime(QDate(2024, 6, 3), QTime(14, 25, 10)));
}

TEST_F(CalendarDialogTest, theKeyboardPicksADay)
{
    // The calendar opens with the focus on the grid of the date; the arrows move the ringed day
    // within the month, Enter takes it.
    open(QDate(2024, 11, 15), YearPeriods::month);
    MonthCalendar *grid = form->calendars().first();
    ASSERT_EQ(focused(), grid);
    EXPECT_EQ(grid->keyboardDay(), QDate(2024, 11, 15));
    EXPECT_TRUE(grid->cellFor(QDate(2024, 11, 15))->options().focusRing);
    pressKey(Qt::Key_Right);
    pressKey(Qt::Key_Down);
    // Right goes from the 15th to the 16th, Down adds a week: 16 + 7 = 23.
    EXPECT_EQ(grid->keyboardDay(), QDate(2024, 11, 23));
    EXPECT_FALSE(grid->cellFor(QDate(2024, 11, 15))->options().focusRing);
    EXPECT_TRUE(grid->cellFor(QDate(2024, 11, 23))->options().focusRing);
    // The first Down reaches 23 + 7 = 30. The second would land on the 37th, past the end of
    // November, and the day stays at 30.
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Down);
    EXPECT_EQ(grid->keyboardDay(), QDate(2024, 11, 30)) << "kept within the month";
    pressKey(Qt::Key_Home);
    EXPECT_EQ(grid->keyboardDay(), QDate(2024, 11, 1));
    EXPECT_FALSE(answer);
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result, R::ok);
    // Enter takes the ringed day, the 1st, and not the date the dialog was opened on.
    EXPECT_EQ(answer->date, QDateTime(QDate(2024, 11, 1), QTime(0, 0)));
}

TEST_F(CalendarDialogTest, everyControlIsReachedAndPressedByTheKeyboard)
{
    // Tab: the period tabs, the arrows around the month's and the year's drop-downs, the grid,
    // "Aujourd'hui", "Annuler", "Ok", round again;
    // Space steps a month, picks a period; Enter on "Ok" and Space on "Annuler" end the dialog.
    for (const bool ok : {true, false}) {
        open(QDate(2024, 11, 15), YearPeriods::month);
        SelectPeriodAndYear *selector = form->periodSelector();
        // The list starts with the button after the grid because the dialog opens with the focus
        // on the grid. Ending on the grid, it proves that the round closes.
        const QList<QWidget *> cycle{todayButton(),
                                     frame->buttonsRow()->button(R::cancel),
                                     frame->buttonsRow()->button(R::ok),
                                     form->periodTabs(),
                                     selector->previousArrow(),
                                     selector->periodPicker()->field(),
                                     selector->yearPicker()->field(),
                                     selector->nextArrow(),
                                     form->calendars().first()};
        for (QWidget *next : cycle) {
            pressKey(Qt::Key_Tab);
            ASSERT_EQ(focused(), next) << ok << ": " << focused()->metaObject()->className()
                                       << " instead of " << next->metaObject()->className();
        }
        // The next month, then the quarter view.
        selector->nextArrow()->setFocus(Qt::TabFocusReason);
        pressKey(Qt::Key_Space);
        EXPECT_EQ(form->calendars().first()->month(), 12);
        form->periodTabs()->setFocus(Qt::TabFocusReason);
        // Right only moves along the tabs, from month to quarter; the period changes with the
        // Space that follows.
        pressKey(Qt::Key_Right);
        pressKey(Qt::Key_Space);
        settle();
        EXPECT_EQ(form->period(), YearPeriods::quarter);
        EXPECT_EQ(frame->width(), 510);

        ModalButton *button = frame->buttonsRow()->button(ok ? R::ok : R::cancel);
        // The button is looked for by tabbing, as the focus no longer starts from the grid. The
        // limit of 10 ends the loop if the button is never reached, and the assertion below then
        // reports it.
        for (int tabs = 0; tabs < 10 && focused() != button; ++tabs)
            pressKey(Qt::Key_Tab);
        ASSERT_EQ(focused(), button) << ok;
        pressKey(ok ? Qt::Key_Return : Qt::Key_Space);
        ASSERT_TRUE(answer) << ok;
        EXPECT_EQ(answer->ok(), ok);
        if (ok) {
            EXPECT_EQ(answer->period, YearPeriods::quarter);
            // The step to December and the change of view moved the grids only: the date "Ok"
            // returns is still the opening one.
            EXPECT_EQ(answer->date.date(), QDate(2024, 11, 15));
        }
        EXPECT_FALSE(Pages::canPop());
    }
}

// The month's and the year's drop-downs show a ring while they hold the focus and open with
// Space as with Enter; the ring of the focused, selected period tab keeps clear of its label;
// the bar holds "Aujourd'hui" whole.
TEST_F(CalendarDialogTest, theDropDownsAndTheTabsShowTheFocusAndNothingIsCut)
{
    open(QDate(2024, 11, 15), YearPeriods::month);
    SelectPeriodAndYear *selector = form->periodSelector();
    for (InputTextAutoComplete *dropDown :
         {selector->periodPicker()->field(), selector->yearPicker()->field()}) {
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
            // Parks the focus on the grid so that the picture taken next shows the drop-down
            // without its ring. It is done for each key, since the previous round left the focus
            // elsewhere.
            form->calendars().first()->setFocus(Qt::TabFocusReason);
            settle();
            const QImage rest = dropDown->grab().toImage();
            dropDown->setFocus(Qt::TabFocusReason);
            settle();
            EXPECT_NE(dropDown->grab().toImage(), rest) << key << ": no ring";
            pressKey(key);
            clock().advance(50);
            settle();
            EXPECT_TRUE(dropDown->overlayIsVisible()) << key << " does not open it";
            // Closes the list again, so that the next key is tried on a closed drop-down.
            pressKey(Qt::Key_Escape);
            settle();
        }
    }

    ZuSlidingSegmentedControl *tabs = form->periodTabs();
    // The selected segment less 3 px on each side. The ring may change pixels in that margin,
    // while the inside, where the label is, must stay identical.
    const QRect label =
        tabs->segmentRect(tabs->groupValue()).toAlignedRect().adjusted(3, 3, -3, -3);
    form->calendars().first()->setFocus(Qt::TabFocusReason);
    settle();
    const QImage whole = tabs->grab().toImage();
    tabs->setFocus(Qt::TabFocusReason);
    settle();
    const QImage ringed = tabs->grab().toImage();
    EXPECT_NE(ringed, whole) << "no ring on the selected tab";
    EXPECT_EQ(ringed.copy(label), whole.copy(label)) << "the ring crosses the selected tab's label";

    ZuIconButton *today = todayButton();
    ASSERT_NE(today, nullptr);
    // The visible region is clipped by the ancestors, so it equals the full rectangle only when
    // none of them cuts the button.
    EXPECT_EQ(today->visibleRegion().boundingRect(), today->rect()) << "Aujourd'hui is cut";
    EXPECT_GE(today->height(), today->sizeHint().height());
    EXPECT_GE(today->width(), today->sizeHint().width());
    for (const R result : {R::cancel, R::ok}) {
        ModalButton *button = frame->buttonsRow()->button(result);
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->caption().toStdString();
        EXPECT_EQ(button->visibleRegion().boundingRect(), button->rect());
    }
}

// The month's and the year's drop-downs ring their value inside their own bounds, all round it,
// with 3 px of space between the ring and the value.
TEST_F(CalendarDialogTest, theDropDownsRingsKeepTheirSpaceFromTheValue)
{
    open(QDate(2024, 11, 15), YearPeriods::month);
    SelectPeriodAndYear *selector = form->periodSelector();
    for (InputTextAutoComplete *dropDown :
         {selector->periodPicker()->field(), selector->yearPicker()->field()}) {
        form->calendars().first()->setFocus(Qt::TabFocusReason);
        settle();
        const QImage rest = dropDown->grab().toImage();
        dropDown->setFocus(Qt::TabFocusReason);
        settle();
        const QImage ringed = dropDown->grab().toImage();
        ASSERT_EQ(ringed.size(), rest.size());

        const ZuText *shown = dropDown->valueText();
        // Brought into the drop-down's coordinates, those of the grabbed pictures. Comparing them
        // with pixel positions supposes a device pixel ratio of 1.
        const QRectF value(shown->mapTo(dropDown, QPoint(0, 0)), shown->size());
        // How far the middle of the pixel (x, y) lies from the value.
        const auto distance = [&value](int x, int y) {
            // Zero between the two edges, otherwise the gap to the nearer one. With a value from
            // 10 to 50, pixel 6 has its middle at 6.5 and lies 3.5 away; pixel 52 lies 52.5 - 50 =
            // 2.5 away. Off a corner, gaps of 3 and 4 give a distance of 5.
            const qreal dx = std::max({value.left() - (x + 0.5), x + 0.5 - value.right(), 0.0});
            const qreal dy = std::max({value.top() - (y + 0.5), y + 0.5 - value.bottom(), 0.0});
            return std::hypot(dx, dy);
        };
        QRect ring;
        qreal nearest = 1e9;
        for (int y = 0; y < rest.height(); ++y) {
            for (int x = 0; x < rest.width(); ++x) {
                // What differs between the two pictures is taken for the ring. The value must
                // therefore look the same in both: a changed pixel inside it would count as
                // distance 0.
                if (ringed.pixel(x, y) == rest.pixel(x, y))
                    continue;
                ring |= QRect(x, y, 1, 1);
                nearest = std::min(nearest, distance(x, y));
            }
        }
        const std::string text = shown->text().toStdString();
        ASSERT_FALSE(ring.isEmpty()) << text << ": no ring";
        EXPECT_GE(nearest, 3) << text << ": the ring comes within 3 px of the value";
        // All round the value.
        EXPECT_LT(ring.left(), value.left()) << text;
        EXPECT_LT(ring.top(), value.top()) << text;
        // QRect gives the index of its last pixel, QRectF the true edge. For a value ending at 50
        // the ring must reach pixel 51, one further than the left and top checks would ask.
        EXPECT_GT(ring.right(), value.right()) << text;
        EXPECT_GT(ring.bottom(), value.bottom()) << text;
    }
}

// A keyboard user opens the calendar with Enter in the day box and picks a day: the focus
// comes back to the date field (its day box), where the typing goes on.
TEST_F(CalendarDialogTest, theFocusComesBackToTheDateFieldAfterThePick)
{
    FieldOnMainWindow owner(&mainWindow());
    PersonTyping typing(clock());
    // An ASSERT inside a helper only returns from the helper; this macro makes the test stop as
    // well.
    ASSERT_NO_FATAL_FAILURE(clickIntoField(owner, typing));

    typing.press(Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(takeOpenedCalendar());
    clickDay(QDate(2024, 11, 20), 0);
    EXPECT_EQ(ModalRoute::top(), nullptr) << "the calendar closed with the day";
    // The platform gives the main window back its activation.
    QApplication::setActiveWindow(&mainWindow());
    // The field gives the focus to its day box after its delay; the extra 50 ms take the clock
    // clearly past it.
    typing.wait(ZuInputDateDesktopPicker::focusDelayMs + 50);
    EXPECT_EQ(owner.value, QDateTime(QDate(2024, 11, 20), QTime(0, 0)));
    EXPECT_EQ(PersonTyping::target(), owner.dayBox());
    EXPECT_TRUE(owner.hasFocus);
}

// A field that holds no date ("31/04/1958" typed) opens the calendar with Enter. A day picked
// there (a click, Enter, "Ok") is the field's, its error gone, before the calendar's window
// closes: the keyboard coming back to the day box tells it without the error, however soon it
// comes. Cancelled, the field still says it holds no date.
TEST_F(CalendarDialogTest, aDayPickedIsToldWithoutTheErrorItAnsweredWhenTheKeyboardComesBack)
{
    const QString notADate = QStringLiteral("Ce n'est pas une date");
    enum class Ending { click, enter, ok, cancel };
    for (const Ending ending : {Ending::click, Ending::enter, Ending::ok, Ending::cancel}) {
        // Adds the number of the ending to a failure message: 0 click, 1 Enter, 2 "Ok", 3 cancel.
        SCOPED_TRACE(static_cast<int>(ending));
        FieldOnMainWindow owner(&mainWindow());
        PersonTyping typing(clock());
        ASSERT_NO_FATAL_FAILURE(clickIntoField(owner, typing));
        // The owner starts on 15 November 2024. The first "3" makes it 3 November; "31" is no day
        // of November, nor of April, so no later key gives a date again.
        typing.type(QStringLiteral("31/04/1958"));
        typing.press(Qt::Key_Return);
        ASSERT_EQ(owner.field->shownError(), notADate);

        ASSERT_NO_FATAL_FAILURE(takeOpenedCalendar());
        ActivatesMainWindowAsItHides platform(ModalRoute::top(), &mainWindow());
        // Made after the typing, so that the error rightly told for the wrong date does not mix
        // with what is told on the way back.
        ToldFocus told;
        switch (ending) {
        case Ending::click:
            clickDay(QDate(2024, 11, 20), 0);
            break;
        case Ending::enter:
            // From the 3rd, on which the calendar opened, to the 4th.
            pressKey(Qt::Key_Right);
            pressKey(Qt::Key_Return);
            break;
        case Ending::ok:
            click(frame->buttonsRow()->button(R::ok));
            break;
        case Ending::cancel:
            click(frame->buttonsRow()->button(R::cancel));
            break;
        }
        settle();
        EXPECT_EQ(ModalRoute::top(), nullptr);
        typing.wait(ZuInputDateDesktopPicker::focusDelayMs + 50);

        // The calendar opened on the last date the field held: the 3rd, its "3" typed.
        const QDate picked = ending == Ending::click   ? QDate(2024, 11, 20)
                             : ending == Ending::enter ? QDate(2024, 11, 4)
                                                       : QDate(2024, 11, 3);
        // A cancelled calendar leaves the owner with the invalid date that the typing gave it.
        EXPECT_EQ(owner.value,
                  ending == Ending::cancel ? QDateTime() : QDateTime(picked, QTime(0, 0)));
        EXPECT_EQ(owner.field->shownError(), ending == Ending::cancel ? notADate : QString());
        EXPECT_EQ(PersonTyping::target(), owner.dayBox());
        ASSERT_FALSE(told.told().isEmpty()) << "the keyboard came back untold";
        // Goes through the whole record and not just its end: an error told for a moment and then
        // corrected would still have been heard.
        for (const ToldFocus::Told &each : told.told()) {
            auto *widget = qobject_cast<QWidget *>(each.object);
            // Skips what belongs to other widgets. An object that is not a widget gives a null
            // pointer here, and is skipped too since the field is not its ancestor.
            if (widget != owner.field && !owner.field->isAncestorOf(widget))
                continue;
            EXPECT_EQ(each.description, ending == Ending::cancel ? notADate : QString())
                << each.name.toStdString() << " told with " << each.description.toStdString();
        }
        EXPECT_EQ(told.last()->object, owner.dayBox());
    }
}

} // namespace
