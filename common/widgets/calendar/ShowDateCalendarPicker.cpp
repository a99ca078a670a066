/*
 * Creates the dialog, pushes its frame as a modal route and suspends until that route completes,
 * then returns the result held by the dialog.
 */
#include "common/widgets/calendar/ShowDateCalendarPicker.h"

#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/widgets/calendar/DateCalendarPickerCustomForm.h"
#include "common/widgets/calendar/DateCalendarPickerDialog.h"
#include "common/widgets/gfx/gfxColor.h"

QCoro::Task<DateCalendarPickerReturn>
ShowDateCalendarPicker(QWidget *context, QDateTime date, YearPeriods period,
                       std::function<void(const DateCalendarPickerReturn &)> onChosen)
{
    Q_UNUSED(context)
    const std::shared_ptr<DateCalendarPickerDialog> dialog =
        DateCalendarPickerDialog::create(std::move(date), period, std::move(onChosen));
    ModalRoute *route = ModalRoute::push(
        dialog->frame(), {.barrierColor = zuColors::barrierColor(), .barrierDismissible = true});
    // The keyboard starts on the days.
    dialog->form()->focusDate();
    // The coroutine keeps its shared pointer across this wait, so the dialog object still exists
    // when its result is read.
    co_await route->completion();
    co_return dialog->result();
}
