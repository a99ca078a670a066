// The keyboard focus on the controls whose ring is easily lost: a dashboard panel's list, the
// not-connected panel's button, a switch of the settings, the about box's "OK", the calendar's
// period tabs, its month's and year's drop-downs and a day of its grids. Each picture is named
// "...-focused".

#include "Tour.h"

#include "AccountingFileAway.h"

#include "app/screens/about/AboutFormContent.h"
#include "app/screens/dashboard/MainView.h"
#include "app/screens/dashboard/NotConnectedPanel.h"
#include "app/screens/dashboard/RequestPanel.h"
#include "app/screens/settings/SettingCustomForm.h"
#include "app/shell/AppFlags.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MyApp.h"
#include "app/shell/menu/ScreenActions.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/calendar/DateCalendarPickerCustomForm.h"
#include "common/widgets/calendar/MonthCalendar.h"
#include "common/widgets/calendar/SelectEnumerationPicker.h"
#include "common/widgets/calendar/SelectPeriodAndYear.h"
#include "common/widgets/calendar/ShowDateCalendarPicker.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/dialogs/ZuSwitch.h"
#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/input/autocomplete/InputTextAutoComplete.h"
#include "common/widgets/input/sliding/ZuSlidingSegmentedControl.h"

#include <QApplication>
#include <QDate>

#include <functional>
#include <utility>

namespace {

// Registers stops that put the keyboard focus on one control at a time and are ready once that
// control holds it. focusStop() builds them from a callback that opens the screen and another that
// looks the control up; focusedByTab() then gives the focus from inside the ready test, so a
// control that does not exist yet simply makes the stop wait. Dialog controls are looked up in the
// top route, and three calendar stops share one open picker, which ties them to their order.
MainView *focusDashboard(TourScene &scene)
{
    return qobject_cast<MainView *>(scene.app.homeView());
}

// Finds the first T at any depth below the top route; null when no route is open or when it holds
// none, which the callers pass on as "not there yet".
template <typename T> T *inTopRoute()
{
    ModalRoute *route = ModalRoute::top();
    return route ? route->findChild<T *>() : nullptr;
}

// Gives `widget` the focus as Tab does, in its window made the active one.
bool focusedByTab(QWidget *widget)
{
    // A hidden widget cannot really hold the focus, so it counts as not ready rather than being
    // given it too early.
    if (!widget || !widget->isVisible())
        return false;
    // hasFocus() is true in the active window alone, so the window is made active before the focus
    // is set.
    QApplication::setActiveWindow(widget->window());
    // The Tab reason matters, since controls may draw their ring for the keyboard and not for the
    // mouse. A control that already has the focus is left alone, so asking again does not disturb
    // it.
    if (!widget->hasFocus())
        widget->setFocus(Qt::TabFocusReason);
    return widget->hasFocus();
}

// Has the signature of a leave callback, so that stops can name it directly.
void closeRoutes(TourScene &scene)
{
    Pages::popUntilRoot(&scene.window);
}

// The control is looked up at each ready test instead of once, because it may appear, or be
// rebuilt, after entering. An empty `enter` means that the stop continues on the screen left by
// the one before, and an empty `leave` that it stays open for the next.
TourStop focusStop(const QString &name, std::function<void(TourScene &)> enter,
                   std::function<QWidget *(TourScene &)> control,
                   std::function<void(TourScene &)> leave = {})
{
    return {.name = name,
            .enter = std::move(enter),
            .ready = [control](TourScene &scene) { return focusedByTab(control(scene)); },
            .leave = std::move(leave)};
}

// The picker's form, null until its route is on top.
DateCalendarPickerCustomForm *calendarForm()
{
    return inTopRoute<DateCalendarPickerCustomForm>();
}

} // namespace

// The first two stops work on the home view, so no dialog may be left open before them; the others
// open their own, except where the calendar is shared.
void addFocusStops(Tour &tour)
{
    tour.add(focusStop(QStringLiteral("focus-01-dashboard-list-focused"), {},
                       [](TourScene &scene) -> QWidget * {
                           MainView *view = focusDashboard(scene);
                           // Another panel shown in the view's place gives null, so the stop waits
                           // for the dashboard.
                           if (!view || view->shown() != MainView::Shown::dashboard)
                               return nullptr;
                           // Takes the list of the first panel; panels() must hold at least one.
                           return view->panels()[0]->findChild<DatasListView *>();
                       }));
    TourStop notConnected = focusStop(
        QStringLiteral("focus-02-not-connected-focused"), accountingFileAway::take,
        [](TourScene &scene) -> QWidget * {
            MainView *view = focusDashboard(scene);
            // While a rebuild is pending the button may belong to a view about to be replaced, and
            // the focus would go with it.
            if (!view || view->shown() != MainView::Shown::notConnected ||
                AppFlags::shellRebuildRequested)
                return nullptr;
            return view->notConnectedPanel()->selectButton();
        },
        accountingFileAway::putBack);
    // focusStop() does not take this condition, so it is set afterwards: the tour's next stop
    // needs the accounting link back.
    notConnected.restored = accountingLinked;
    tour.add(std::move(notConnected));
    tour.add(focusStop(
        QStringLiteral("focus-03-settings-switch-focused"),
        [](TourScene &scene) { ScreenActions::open(ScreenAction::settings, &scene.window); },
        [](TourScene &) -> QWidget * {
            // The form is looked up first, so the switch is not asked of a dialog that is still to
            // open.
            auto *form = inTopRoute<SettingCustomForm>();
            return form ? form->useSiretSwitch() : nullptr;
        },
        closeRoutes));
    tour.add(focusStop(
        QStringLiteral("focus-04-about-ok-focused"),
        [](TourScene &scene) { ScreenActions::open(ScreenAction::about, &scene.window); },
        [](TourScene &) -> QWidget * {
            auto *content = inTopRoute<AboutFormContent>();
            return content ? content->okButton() : nullptr;
        },
        closeRoutes));
    // No leave callback: the picker stays open for the month and year stops, and the year stop
    // closes it.
    tour.add(focusStop(
        QStringLiteral("focus-05-calendar-period-focused"),
        [](TourScene &scene) {
            ShowDateCalendarPicker(&scene.window, QDateTime::currentDateTime(), YearPeriods::month);
        },
        [](TourScene &) -> QWidget * {
            DateCalendarPickerCustomForm *form = calendarForm();
            return form ? form->periodTabs() : nullptr;
        }));
    // Opens nothing and moves the focus inside the picker opened by the stop before.
    tour.add(focusStop(QStringLiteral("focus-06-calendar-month-focused"), {},
                       [](TourScene &) -> QWidget * {
                           DateCalendarPickerCustomForm *form = calendarForm();
                           return form ? form->periodSelector()->periodPicker()->field() : nullptr;
                       }));
    tour.add(focusStop(
        QStringLiteral("focus-07-calendar-year-focused"), {},
        [](TourScene &) -> QWidget * {
            DateCalendarPickerCustomForm *form = calendarForm();
            return form ? form->periodSelector()->yearPicker()->field() : nullptr;
        },
        closeRoutes));
    // The keyboard's day (the selected day, today) ringed in the small cells of the quarter
    // view.
    tour.add(focusStop(
        QStringLiteral("focus-08-calendar-day-focused"),
        [](TourScene &scene) {
            ShowDateCalendarPicker(&scene.window, QDateTime::currentDateTime(),
                                   YearPeriods::quarter);
        },
        [](TourScene &) -> QWidget * {
            DateCalendarPickerCustomForm *form = calendarForm();
            if (!form)
                return nullptr;
            // A quarter shows several month grids, and today is in one of them: in May, with
            // April, May and June shown, the second is taken.
            const int month = QDate::currentDate().month();
            for (MonthCalendar *grid : form->calendars()) {
                if (grid->month() == month)
                    return grid;
            }
            // No grid of this month yet: the stop goes on waiting.
            return nullptr;
        },
        closeRoutes));
}
