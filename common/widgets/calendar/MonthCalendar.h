#pragma once

#include "common/widgets/kit/KeyboardPress.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <functional>

class MonthCalendarDayCell;

struct MonthCalendarOptions
{
    qreal cellHeight = 20;
    qreal cellWidth = 20;
    qreal daysInMonthFontSize = 12;
    qreal daysLabelCellHeight = 16;
    qreal daysLabelFontSize = 8;
    qreal daysOfWeekEndFontSize = 12;
    qreal daysOutMonthFontSize = 12;
    bool monthLabelVisible = true;
    qreal selectDayFontSize = 12;
    bool yearLabelVisible = true;

    // The month view's large cells: one month alone, without its own title.
    static MonthCalendarOptions largeCells()
    {
        return {.cellHeight = 30,
                .cellWidth = 30,
                .daysInMonthFontSize = 14,
                .daysLabelCellHeight = 24,
                .daysLabelFontSize = 14,
                .daysOfWeekEndFontSize = 14,
                .daysOutMonthFontSize = 14,
                .monthLabelVisible = false,
                .selectDayFontSize = 14,
                .yearLabelVisible = false};
    }
};

// One month as a grid: an optional title (French month name and year), the day-name row
// (L M M J V S D) and six week rows from the Monday on or before the 1st, so that days of the
// neighbouring months fill both ends. Days of the month are clickable: a click (or a double
// click) selects the day and reports it through `onDateChanged` (or `onDateDoubleTap`); days
// of other months are grey and take no input. "Today" comes from `Today::now()`.
class MonthCalendar : public QWidget
{
    Q_OBJECT
public:
    using Options = MonthCalendarOptions;
    using DateCallback = std::function<void(const QDateTime &)>;

    static constexpr QRgb titleColor = 0xFF448AFF;
    static constexpr QRgb selectedColor = 0xFF448AFF;
    static constexpr QRgb todayColor = 0xFFF44336;
    static constexpr QRgb dayNameColor = 0xFF3C3C3C;
    static constexpr QRgb weekdayColor = 0xFF1E1E1E;
    static constexpr QRgb weekendColor = 0xFF323232;
    static constexpr QRgb otherMonthColor = 0xFFB4B4B4;
    static constexpr QRgb weekendBackground = 0xFFF0F0F0;
    static constexpr int weekRows = 6;

    MonthCalendar(QDateTime selectedDate, int month, DateCallback onDateChanged,
                  DateCallback onDateDoubleTap, int year, Options options = {},
                  QWidget *parent = nullptr);
    ~MonthCalendar() override;

    void setOptions(QDateTime selectedDate, int month, DateCallback onDateChanged,
                    DateCallback onDateDoubleTap, int year, Options options);

    QDateTime selectedDate() const { return _selectedDate; }
    int month() const { return _month; }
    int year() const { return _year; }
    const Options &options() const { return _options; }
    // The title as shown ("Novembre 2024"); empty when neither label is visible.
    QString title() const;
    // The first day of the first week row.
    QDate firstDisplayedDay() const;
    // The seven day-name cells and the 42 day cells, in reading order.
    QList<MonthCalendarDayCell *> dayNameCells() const { return _dayNames; }
    QList<MonthCalendarDayCell *> dayCells() const { return _days; }
    MonthCalendarDayCell *cellFor(QDate day) const;
    // The day Space or Enter would take.
    QDate keyboardDay() const { return _keyboardDay; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void placeCells();
    qreal titleHeight() const;
    int gridLeft() const;
    void onSelectDate(const QDateTime &day);
    void onDoubleTap(const QDateTime &day);
    // The keyboard day brought into the month, and its ring shown while the grid has the focus.
    void placeKeyboardDay();
    void moveKeyboardDay(int key);

    QDateTime _selectedDate;
    int _month = 1;
    int _year = 2000;
    DateCallback _onDateChanged;
    DateCallback _onDateDoubleTap;
    Options _options;
    QList<MonthCalendarDayCell *> _dayNames;
    QList<MonthCalendarDayCell *> _days;
    QDate _keyboardDay;
    kit::KeyboardPress _keys{this};
};
