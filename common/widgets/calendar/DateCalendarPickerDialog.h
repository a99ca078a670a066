#pragma once

#include "common/core/values/YearPeriods.h"
#include "common/widgets/calendar/DateCalendarPickerReturn.h"

#include <QColor>
#include <QDateTime>
#include <QPointer>

#include <functional>
#include <memory>

class CustomModalDialog;
class DateCalendarPickerCustomForm;

namespace calendarDialog {
// Width of the dialog for a period view: month 320, quarter and semester 510, year 680.
qreal widthFor(YearPeriods period);
inline constexpr QRgb todayButtonColor = 0xFFF44336;
} // namespace calendarDialog

// The calendar dialog: its frame (the calendar body, "Aujourd'hui" in the bottom bar, OK and
// Cancel, no close cross) and what it keeps while it is open: the current date, the current
// period and the result. Every change shows the current date and period again, at the width of
// the period. A day taken in the body, OK and Cancel end the route that holds the frame; the
// callbacks hold the dialog weakly, so the caller keeps it alive until the route has ended.
class DateCalendarPickerDialog : public std::enable_shared_from_this<DateCalendarPickerDialog>
{
public:
    using ChosenCallback = std::function<void(const DateCalendarPickerReturn &)>;

    // The frame is made at once and owned by whoever shows it. `onChosen` is handed a day
    // taken or OK's date before the route ends (the dialog still holding the keyboard).
    static std::shared_ptr<DateCalendarPickerDialog> create(QDateTime date, YearPeriods period,
                                                            ChosenCallback onChosen = {});

    CustomModalDialog *frame() const;
    DateCalendarPickerCustomForm *form() const;
    const DateCalendarPickerReturn &result() const { return _result; }
    QDateTime date() const { return _date; }
    YearPeriods period() const { return _period; }

private:
    DateCalendarPickerDialog(QDateTime date, YearPeriods period, ChosenCallback onChosen);
    void build();
    void rebuild();
    void close();

    QDateTime _date;
    YearPeriods _period;
    DateCalendarPickerReturn _result;
    ChosenCallback _onChosen;
    QPointer<DateCalendarPickerCustomForm> _form;
    QPointer<CustomModalDialog> _frame;
};
