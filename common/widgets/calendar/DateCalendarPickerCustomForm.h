#pragma once

#include "common/core/values/YearPeriods.h"

#include <QDateTime>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class MonthCalendar;
class QVBoxLayout;
class SelectPeriodAndYear;
class ZuSlidingSegmentedControl;

// The body of the calendar dialog: period tabs ("Mois", "Trimestre", "Semestre", "Année"),
// the period-and-year stepper, and one, three (one row), six (two rows of three) or twelve
// (three rows of four) month grids for the month, quarter, semester and year views.
//
// A click on a day of a shown month writes it back as the form's date and calls
// `onDateChanged` and then `onDoubleTap` with it (a double click calls `onDoubleTap` alone);
// choosing a tab writes the period back and calls `onPeriodChanged`. Whenever the form meets
// a date it has not seen (from its opener, such as "Aujourd'hui"), the grids jump to that
// date's month, quarter, semester and year; the stepper moves them independently.
class DateCalendarPickerCustomForm : public QWidget
{
    Q_OBJECT
public:
    using DateCallback = std::function<void(const QDateTime &)>;
    using PeriodCallback = std::function<void(YearPeriods)>;

    static constexpr QMargins defaultPadding{0, 10, 0, 30};
    static constexpr QRgb tabsBackground = 0x1E767680;
    static constexpr QRgb tabsThumb = 0xFF448AFF;
    static constexpr QRgb tabTextColor = 0xFF282828;
    static constexpr int gridSpacing = 10;

    DateCalendarPickerCustomForm(QDateTime date, YearPeriods period, DateCallback onDoubleTap,
                                 DateCallback onDateChanged, PeriodCallback onPeriodChanged,
                                 QMargins padding = defaultPadding, QWidget *parent = nullptr);
    ~DateCalendarPickerCustomForm() override;

    // The opener's rebuild.
    void setOptions(QDateTime date, YearPeriods period, DateCallback onDoubleTap,
                    DateCallback onDateChanged, PeriodCallback onPeriodChanged,
                    QMargins padding = defaultPadding);

    QDateTime date() const { return _date; }
    YearPeriods period() const { return _period; }
    int month() const { return _month; }
    int quarter() const { return _quarter; }
    int semester() const { return _semester; }
    int year() const { return _year; }

    ZuSlidingSegmentedControl *periodTabs() const { return _tabs; }
    SelectPeriodAndYear *periodSelector() const { return _selector; }
    // The month grids shown, in reading order; `calendarRows` gives how many per row.
    QList<MonthCalendar *> calendars() const { return _calendars; }
    QList<int> calendarRows() const { return _rows; }
    // Gives the keyboard focus to the grid of the date's month (the first grid when none shows
    // it), where the arrow keys pick a day.
    void focusDate();

protected:
    bool event(QEvent *event) override;

private:
    void build();
    void synchronise();
    void buildTabs();
    void buildCalendars();
    void onDateChangedByGrid(const QDateTime &date);
    void onDoubleTapByGrid(const QDateTime &date);
    void onPeriodChanged(YearPeriods period);

    QDateTime _date;
    YearPeriods _period = YearPeriods::month;
    DateCallback _onDoubleTap;
    DateCallback _onDateChanged;
    PeriodCallback _onPeriodChanged;
    QMargins _padding;

    QDateTime _lastDateSeen;
    int _month = 1;
    int _quarter = 1;
    int _semester = 1;
    int _year = 0;

    QVBoxLayout *_column = nullptr;
    ZuSlidingSegmentedControl *_tabs = nullptr; // children, made once
    SelectPeriodAndYear *_selector = nullptr;
    QPointer<QWidget> _grids;
    QList<MonthCalendar *> _calendars;
    QList<int> _rows;
    // What the grids show: period, first month and year (grids are reused while it holds).
    struct Shown
    {
        YearPeriods period;
        int firstMonth;
        int year;
        bool operator==(const Shown &) const = default;
    };
    std::optional<Shown> _shown;
};
