/*
 * Lets the user pick a date in a month, quarter, semester or year view, with tabs for the period,
 * a selector for which one, and a block of month grids. Host options, tab changes, selector moves
 * and grid clicks all store their values in the fields and then call build(), which refreshes the
 * three parts from them. _lastDateSeen tells a date newly given by the host, which moves the view,
 * from one picked here, which must not. The host's callbacks are called after the rebuild, so they
 * find the form up to date.
 */
#include "common/widgets/calendar/DateCalendarPickerCustomForm.h"

#include "common/core/values/Date.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/calendar/MonthCalendar.h"
#include "common/widgets/calendar/SelectPeriodAndYear.h"
#include "common/widgets/calendar/Today.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/sliding/ZuSlidingSegmentedControl.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int tabsMargin = 10;
constexpr int yearsBefore = 10;
constexpr int yearsAfter = 20;
constexpr QMargins selectorPadding{0, 20, 0, 15};

// Indexed by tab key, which is also compared with the numeric value of YearPeriods and used as an
// index into allYearPeriods: the three must keep the same order.
const char *const tabCaptions[] = {"Mois", "Trimestre", "Semestre", "Année"};

// The grids of a period: how many, in how many per row, from which month.
struct GridPlan
{
    int firstMonth;
    // Number of grids in each row, top to bottom; the months run on from one row to the next.
    QList<int> rows;
};

// Only the argument matching the period is used, and a year starts at month 1. The last month must
// not pass 12, as the year is not carried over when the grids are made.
GridPlan planFor(YearPeriods period, int month, int quarter, int semester)
{
    switch (period) {
    case YearPeriods::month:
        return {month, {1}};
    case YearPeriods::quarter:
        return {Date::getFirstMonthOfQuarter(quarter), {3}};
    case YearPeriods::semester:
        return {Date::getFirstMonthOfSemester(semester), {3, 3}};
    default:
        return {1, {4, 4, 4}};
    }
}

} // namespace

DateCalendarPickerCustomForm::DateCalendarPickerCustomForm(QDateTime date, YearPeriods period,
                                                           DateCallback onDoubleTap,
                                                           DateCallback onDateChanged,
                                                           PeriodCallback onPeriodChanged,
                                                           QMargins padding, QWidget *parent)
    : QWidget(parent)
    , _year(Today::now().date().year())
{
    _column = new QVBoxLayout(this);
    _column->setSpacing(0);
    setOptions(std::move(date), period, std::move(onDoubleTap), std::move(onDateChanged),
               std::move(onPeriodChanged), padding);
}

DateCalendarPickerCustomForm::~DateCalendarPickerCustomForm() = default;

void DateCalendarPickerCustomForm::setOptions(QDateTime date, YearPeriods period,
                                              DateCallback onDoubleTap, DateCallback onDateChanged,
                                              PeriodCallback onPeriodChanged, QMargins padding)
{
    _date = std::move(date);
    _period = period;
    _onDoubleTap = std::move(onDoubleTap);
    _onDateChanged = std::move(onDateChanged);
    _onPeriodChanged = std::move(onPeriodChanged);
    _padding = padding;
    build();
}

bool DateCalendarPickerCustomForm::event(QEvent *event)
{
    // Builds again from the stored options, without the host having to pass them a second time.
    if (event->type() == Pages::rebuildEvent()) {
        build();
        return true;
    }
    return QWidget::event(event);
}

// Only the latest date is remembered. The host passing the same date again leaves the user's
// browsing alone, but going from one date to another and back moves the view both times.
void DateCalendarPickerCustomForm::synchronise()
{
    // A date met for the first time moves the grids to it; the form's own picks do not.
    if (_lastDateSeen.isValid() && _date == _lastDateSeen)
        return;
    if (!_date.isValid())
        return;
    _month = _date.date().month();
    // Rounding up gives numbers from 1: August is 8 / 3.0 = 2.67, so quarter 3, and 8 / 6.0 =
    // 1.33, so semester 2. The divisors must stay floating point, or the division would round down
    // first.
    _quarter = static_cast<int>(std::ceil(_month / 3.0));
    _semester = static_cast<int>(std::ceil(_month / 6.0));
    _year = _date.date().year();
    _lastDateSeen = _date;
}

void DateCalendarPickerCustomForm::build()
{
    // Comes first because the selector and the grids below read the month, quarter, semester and
    // year it may change.
    synchronise();
    _column->setContentsMargins(_padding);
    buildTabs();

    // From ten years back to twenty ahead, stretched to the date shown (a birth date of long
    // ago keeps its year in the list).
    const int currentYear = Today::now().date().year();
    const int shownYear = _date.isValid() ? _date.date().year() : currentYear;
    // With 2026 as the current year the list runs from 2016 to 2046; a date in 1950 makes it 1950
    // to 2046.
    const int minYear = std::min(currentYear - yearsBefore, shownYear);
    const int maxYear = std::max(currentYear + yearsAfter, shownYear);
    // Browsing changes what is shown but not _date, so the picked date stays as it was.
    auto onSelector = [this](int month, int quarter, int semester, int year) {
        _month = month;
        _quarter = quarter;
        _semester = semester;
        _year = year;
        build();
    };
    if (_selector) {
        _selector->setOptions(maxYear, minYear, _month, std::move(onSelector), selectorPadding,
                              _period, _quarter, _semester, _year);
    } else {
        _selector = new SelectPeriodAndYear(maxYear, minYear, _month, std::move(onSelector),
                                            selectorPadding, _period, _quarter, _semester, _year);
        _column->addWidget(_selector, 0, Qt::AlignHCenter | Qt::AlignTop);
    }
    buildCalendars();
}

void DateCalendarPickerCustomForm::buildTabs()
{
    ZuSlidingSegmentedControl::Children children;
    const int selected = static_cast<int>(_period);
    for (int key = 0; key < 4; ++key) {
        const bool isSelected = key == selected;
        children.push_back({key, new ZuText(QString::fromUtf8(tabCaptions[key]),
                                            {.textAlign = ZuTextAlign::center,
                                             .textColor = isSelected ? 0xFFFFFFFF : tabTextColor,
                                             .textFontSize = 12,
                                             .textFontWeight = isSelected ? 700 : 400})});
    }
    auto onValueChanged = [this](const QVariant &key) {
        // An invalid key counts as the first tab, and an index outside 0 to 3 falls back to the
        // month view.
        const int index = key.isValid() ? key.toInt() : 0;
        onPeriodChanged(index >= 0 && index < 4 ? allYearPeriods[index] : YearPeriods::month);
    };
    if (_tabs) {
        _tabs->setOptions(tabsBackground, std::move(children), selected, {},
                          std::move(onValueChanged), tabsThumb);
        return;
    }
    _tabs = new ZuSlidingSegmentedControl(tabsBackground, std::move(children), selected, {},
                                          std::move(onValueChanged), tabsThumb);
    _tabs->setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(tabsMargin, 0, tabsMargin, 0);
    row->addWidget(_tabs, 0, Qt::AlignHCenter | Qt::AlignTop);
    _column->addLayout(row);
}

void DateCalendarPickerCustomForm::buildCalendars()
{
    const GridPlan plan = planFor(_period, _month, _quarter, _semester);
    const Shown shown{_period, plan.firstMonth, _year};
    auto onDateChanged = [this](const QDateTime &d) { onDateChangedByGrid(d); };
    auto onDoubleTap = [this](const QDateTime &d) { onDoubleTapByGrid(d); };

    // Same period, first month and year: the grids stay and only receive the date and callbacks.
    // This is the usual path after a click, so the grid reporting it is not replaced. In a quarter
    // view a change of _month alone also ends here, since planFor() ignores it.
    if (_grids && _shown == shown) {
        for (MonthCalendar *grid : _calendars)
            grid->setOptions(_date, grid->month(), onDateChanged, onDoubleTap, grid->year(),
                             grid->options());
        return;
    }
    if (_grids) {
        // A grid may be reporting a click right now: let it finish before it goes.
        _grids->hide();
        _grids->deleteLater();
    }
    _calendars.clear();
    _rows = plan.rows;
    _shown = shown;

    _grids = new QWidget;
    auto *rows = new QVBoxLayout(_grids);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(gridSpacing);
    MonthCalendar::Options options;
    if (_period == YearPeriods::month)
        options = MonthCalendar::Options::largeCells();
    // Not reset between rows: a semester starting at month 7 gives 7, 8, 9 and then 10, 11, 12.
    int month = plan.firstMonth;
    for (int perRow : plan.rows) {
        auto *row = new QHBoxLayout;
        row->setSpacing(gridSpacing);
        // This stretch and the one after the grids keep the row centred.
        row->addStretch();
        for (int i = 0; i < perRow; ++i, ++month) {
            auto *grid =
                new MonthCalendar(_date, month, onDateChanged, onDoubleTap, _year, options);
            row->addWidget(grid, 0, Qt::AlignTop);
            _calendars << grid;
        }
        row->addStretch();
        rows->addLayout(row);
    }
    _column->addWidget(_grids);
}

// Gives the keyboard to the grid holding the date, or to the first grid when the date is invalid
// or outside the months shown. Does nothing before any grid exists.
void DateCalendarPickerCustomForm::focusDate()
{
    if (_calendars.isEmpty())
        return;
    MonthCalendar *target = _calendars.first();
    for (MonthCalendar *grid : std::as_const(_calendars)) {
        if (_date.isValid() && grid->month() == _date.date().month() &&
            grid->year() == _date.date().year())
            target = grid;
    }
    target->setFocus(Qt::OtherFocusReason);
}

// One pick reaches both host callbacks, the date change first and then the double tap.
// _lastDateSeen is set before build() so that synchronise() takes the date as already seen and
// keeps the view still.
void DateCalendarPickerCustomForm::onDateChangedByGrid(const QDateTime &date)
{
    _lastDateSeen = date;
    _date = date;
    build();
    // The host may delete the form in its callback, for instance by closing the window around it;
    // the members must not be touched after that.
    QPointer<DateCalendarPickerCustomForm> alive(this);
    if (const auto onDateChanged = _onDateChanged)
        onDateChanged(_date);
    if (alive)
        onDoubleTapByGrid(date);
}

void DateCalendarPickerCustomForm::onDoubleTapByGrid(const QDateTime &date)
{
    _lastDateSeen = date;
    _date = date;
    build();
    // The local copy keeps the callable alive if the host replaces it through setOptions() during
    // the call.
    if (const auto onDoubleTap = _onDoubleTap)
        onDoubleTap(_date);
}

// The date and _lastDateSeen are left alone, so the new view opens on the month, quarter, semester
// or year already held in the fields.
void DateCalendarPickerCustomForm::onPeriodChanged(YearPeriods period)
{
    _period = period;
    build();
    if (const auto onPeriodChanged = _onPeriodChanged)
        onPeriodChanged(_period);
}
