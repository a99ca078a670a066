#pragma once

#include "common/core/values/YearPeriods.h"
#include "common/widgets/calendar/DateCalendarPickerReturn.h"

#include <QDateTime>

#include <functional>

#include <qcoro/qcorotask.h>

class QWidget;

// Opens the calendar dialog on `date` in the `period` view, over the main window (black barrier
// at alpha 15 that a click closes), and completes once it has closed:
// - a click on a day closes it with (ok, the period on display, that day at 00:00);
// - OK closes it with (ok, the period on display, the date on display: "Aujourd'hui" sets
//   the current moment, time of day included);
// - Cancel or a click outside leave (close, month, no date).
// The dialog stays open on "Aujourd'hui", on a period tab (its width follows the period) and
// on the stepper. `context` is the caller's widget (the dialog opens over the main window).
// `onChosen`, when given, is handed a day or OK's date while the dialog still holds the
// keyboard, before its window closes: what the choice changes (an error answered) is shown by
// the time the keyboard goes back. The task completes with the same result afterwards.
QCoro::Task<DateCalendarPickerReturn>
ShowDateCalendarPicker(QWidget *context, QDateTime date, YearPeriods period,
                       std::function<void(const DateCalendarPickerReturn &)> onChosen = {});
