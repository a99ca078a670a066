/*
 * Keeps the date and period on display in the dialog and pushes them to the form and frame through
 * `rebuild`; the form's callbacks and the today button write new values back and call `rebuild`
 * again. An ending sets `_result` where there is a choice to report, then goes through `close`,
 * which hands it over and pops the frame. The callbacks lock a weak pointer, so one that runs
 * after the dialog has gone does nothing.
 */
#include "common/widgets/calendar/DateCalendarPickerDialog.h"

#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/calendar/DateCalendarPickerCustomForm.h"
#include "common/widgets/calendar/Today.h"
#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/kit/Glyphs.h"

#include <utility>

namespace calendarDialog {

qreal widthFor(YearPeriods period)
{
    switch (period) {
    case YearPeriods::month:
        return 320;
    case YearPeriods::quarter:
    case YearPeriods::semester:
        return 510;
    case YearPeriods::year:
        return 680;
    }
    // Reached when the value matches no case. Without a default label, a compiler that warns about
    // switches can point out a period added later.
    return 800;
}

} // namespace calendarDialog

std::shared_ptr<DateCalendarPickerDialog>
DateCalendarPickerDialog::create(QDateTime date, YearPeriods period, ChosenCallback onChosen)
{
    // The constructor is private, which rules out `std::make_shared`.
    std::shared_ptr<DateCalendarPickerDialog> dialog(
        new DateCalendarPickerDialog(std::move(date), period, std::move(onChosen)));
    // `build` has to wait until the shared pointer exists: before that `weak_from_this` gives an
    // empty pointer, and the callbacks made from it would do nothing.
    dialog->build();
    return dialog;
}

DateCalendarPickerDialog::DateCalendarPickerDialog(QDateTime date, YearPeriods period,
                                                   ChosenCallback onChosen)
    : _date(std::move(date))
    , _period(period)
    , _onChosen(std::move(onChosen))
{
}

// Null once Qt has destroyed the frame, since `_frame` is a QPointer; `form` behaves the same way.
CustomModalDialog *DateCalendarPickerDialog::frame() const
{
    return _frame;
}

DateCalendarPickerCustomForm *DateCalendarPickerDialog::form() const
{
    return _form;
}

void DateCalendarPickerDialog::build()
{
    const std::weak_ptr<DateCalendarPickerDialog> weak = weak_from_this();
    // The callbacks start empty because the `rebuild` that ends this method installs the real
    // ones.
    _form = new DateCalendarPickerCustomForm(_date, _period, nullptr, nullptr, nullptr);
    auto *today = new ZuIconButton(calendarDialog::todayButtonColor,
                                   [weak] {
                                       if (auto self = weak.lock()) {
                                           // The period stays and `_result` is not touched: the
                                           // dialog remains open on the new date until a day or a
                                           // button ends it.
                                           self->_date = Today::now();
                                           self->rebuild();
                                       }
                                   },
                                   // Room above and below: the bar it sets is as high as it
                                   // asks, so it is never cut; as wide as its caption, so that
                                   // "Annuler" and "Ok" keep their width beside it at 320.
                                   QMargins(0, 4, 0, 4), 28,
                                   {.borderRadius = 4,
                                    .margin = QMargins(8, 0, 8, 0),
                                    .icon = Glyphs::today,
                                    .iconSize = 14,
                                    .text = QStringLiteral("Aujourd'hui"),
                                    .textFontSize = 10,
                                    .textFontWeight = 700});
    _frame = new CustomModalDialog(
        _form, ModalDialogActionButtons::okcancel, false, calendarDialog::widthFor(_period),
        {.bodyMargin = QMargins(),
         .bottomBarChild = today,
         .bottomBarShadow = false,
         .closeIconVisible = false,
         .onResult = [weak](const ModalDialogReturn &record) {
             auto self = weak.lock();
             if (!self)
                 return;
             // OK keeps what is on display; every button closes.
             if (record.ok())
                 self->_result = {record.result, self->_period, self->_date};
             self->close();
         }});
    rebuild();
}

void DateCalendarPickerDialog::rebuild()
{
    if (!_form || !_frame)
        return;
    const std::weak_ptr<DateCalendarPickerDialog> weak = weak_from_this();
    // On a click the form runs the second callback, which stores and shows the day, and then the
    // first, which reports it and closes.
    _form->setOptions(
        _date, _period,
        // A day taken: the dialog closes with it.
        [weak](const QDateTime &day) {
            if (auto self = weak.lock()) {
                self->_date = day;
                self->_result = {ModalDialogActionResults::ok, self->_period, day};
                self->close();
            }
        },
        [weak](const QDateTime &day) {
            if (auto self = weak.lock()) {
                self->_date = day;
                self->rebuild();
            }
        },
        [weak](YearPeriods period) {
            if (auto self = weak.lock()) {
                self->_period = period;
                self->rebuild();
            }
        });
    // Choosing the year tab from the month view takes the frame from 320 to 680.
    _frame->setWidth(calendarDialog::widthFor(_period));
}

void DateCalendarPickerDialog::close()
{
    // The date chosen is handed over before the window closes: the keyboard, going back to
    // what opened the dialog, then finds it showing the choice.
    if (_result.ok()) {
        // Emptying `_onChosen` before the call means a second `close`, even one made from inside
        // the callback, reports nothing again.
        if (const ChosenCallback onChosen = std::exchange(_onChosen, nullptr))
            onChosen(_result);
    }
    if (_frame)
        Pages::pop(_frame);
}
