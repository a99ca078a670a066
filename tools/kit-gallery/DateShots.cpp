/*
 * Registers gallery shots of segmented controls, date fields, month grids and the calendar dialog.
 * Small makers build the widgets around one fixed day, and the shots reuse them with different
 * flags, states or key presses. Two pieces of shared state matter here: the fixed value of Today,
 * set before a calendar is built, and the default QLocale, switched to French while a date field
 * exists. Where a shot needs the keyboard, its last lambda activates the window, gives the focus
 * and then sends key events, in that order.
 */
#include "Gallery.h"

#include "common/desktop/modal/CustomModalDialog.h"
#include "common/widgets/calendar/DateCalendarPickerCustomForm.h"
#include "common/widgets/calendar/DateCalendarPickerDialog.h"
#include "common/widgets/calendar/MonthCalendar.h"
#include "common/widgets/calendar/SelectEnumerationPicker.h"
#include "common/widgets/calendar/SelectPeriodAndYear.h"
#include "common/widgets/calendar/Today.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/autocomplete/InputTextAutoComplete.h"
#include "common/widgets/input/date/ZuInputDateDesktopPicker.h"
#include "common/widgets/input/date/ZuInputDateSpanDesktopPicker.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/segments/SegmentsBooleanSelector.h"
#include "common/widgets/input/segments/SegmentsSelector.h"
#include "common/widgets/input/sliding/ZuSlidingSegmentedControl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>

#include <memory>
#include <vector>

namespace {

// Screenshots show a fixed day so that they do not change from one run to the next.
const QDateTime shotDay(QDate(2024, 11, 15), QTime(10, 30));

// The caption whose index equals the selected value gets weight 500 and the others 400, so
// slidingControl(1) emphasises "En cours". The weights are fixed when the captions are built; they
// do not follow a later change of selection.
QWidget *slidingControl(QVariant selected)
{
    ZuSlidingSegmentedControl::Children children;
    const char *captions[] = {"Tous", "En cours", "Payés"};
    for (int i = 0; i < 3; ++i)
        children.push_back({i, new ZuText(QString::fromUtf8(captions[i]),
                                          {.textAlign = ZuTextAlign::center,
                                           .textFontSize = 12,
                                           .textFontWeight = i == selected.toInt() ? 500 : 400})});
    return new ZuSlidingSegmentedControl(0xFFE6E6E6, std::move(children), selected, {}, {},
                                         0xFFFFFFFF);
}

// The calendar dialog's frame as it opens in a period view (its state lives with the gallery).
QWidget *calendarDialogFrame(YearPeriods period)
{
    // Holds a reference to each dialog created here, because the function hands out only the frame
    // and the local shared pointer would otherwise be the last one. The list grows by one at each
    // call and is released when the program ends.
    static std::vector<std::shared_ptr<DateCalendarPickerDialog>> dialogs;
    // Set before the dialog is created, so that anything it reads from Today while being built is
    // already the fixed day.
    Today::setFixed(shotDay);
    // Three days before shotDay, that is 12 November 2024, so the chosen date and today are
    // different days.
    dialogs.push_back(DateCalendarPickerDialog::create(shotDay.addDays(-3), period));
    CustomModalDialog *frame = dialogs.back()->frame();
    // At its own size: the shot's window would be held within two thirds of the screen.
    const int width = frame->sizeHint().width();
    // The height depends on the width because text can wrap, so the width is settled first and the
    // height is asked for that width.
    frame->setFixedSize(width, frame->heightForWidth(width));
    return frame;
}

// Dates show in the application's French; the gallery's own locale comes back with the shot.
template <typename Make> QWidget *inFrench(Make make)
{
    // A default-constructed QLocale is a copy of the current default, so this must come before
    // setDefault below.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // The widget is built after the switch, so locales it takes in its constructor are French too.
    QWidget *widget = make();
    // The locale is captured by value because this function has returned by the time the signal
    // fires. French stays the default for the widget's whole life, including painting. Restoring
    // works for one widget at a time, or for widgets destroyed in reverse order: a second one made
    // while the first lives would record French as its previous locale.
    QObject::connect(widget, &QObject::destroyed, [previous] { QLocale::setDefault(previous); });
    return widget;
}

// A date field of a form in global focus mode: at rest, or holding the form's focus flag.
QWidget *dateField(bool focused, bool enabled = true, bool error = false)
{
    // inFrench returns a plain QWidget, so the cast gives back the type that the lambda has just
    // created.
    auto *field = static_cast<ZuInputDateDesktopPicker *>(inFrench([&] {
        // The lambda runs inside inFrench before it returns, so capturing the parameters by
        // reference is sound.
        return new ZuInputDateDesktopPicker(InputDecorationTypes::desktopsmall, true, enabled,
                                            error, QStringLiteral("Date incorrecte"), true, focused,
                                            shotDay, QStringLiteral("Date de naissance"), {}, {},
                                            {}, YearPeriods::month);
    }));
    field->setFixedWidth(220);
    // The shot's window would give the field its focus (and the form's flag with it).
    if (!focused)
        field->setFocusPolicy(Qt::NoFocus);
    // The locale change is still in force here; it ends when this field is destroyed.
    return field;
}

// Gives the grid the keyboard focus, as Tab does, and sends it these keys.
void keyboardSteps(QWidget *grid, std::initializer_list<Qt::Key> keys)
{
    // A widget receives the keyboard focus only in the active window, so activation comes before
    // setFocus.
    QApplication::setActiveWindow(grid->window());
    // The tab reason marks the focus as coming from the keyboard, which lets a widget tell it from
    // a mouse click when it decides whether to draw a ring.
    grid->setFocus(Qt::TabFocusReason);
    for (const Qt::Key key : keys) {
        // Only the press is sent, with no release. Each key is handled completely before the next
        // one, so a later key starts from the day the earlier one reached.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(grid, &press);
    }
}

} // namespace

void addDateShots(Gallery &g)
{
    g.add({QStringLiteral("sliding-second"), [] { return slidingControl(1); }});
    // An invalid QVariant stands for no selected segment.
    g.add({QStringLiteral("sliding-none"), [] { return slidingControl(QVariant()); }});
    g.addStates(
        QStringLiteral("sliding-first"), [] { return slidingControl(0); }, {}, 0xFFFFFFFF,
        [](QWidget *control) { return control; });
    // The keyboard on the selected segment, then on the next one.
    g.addFocused(QStringLiteral("sliding-first"), [] { return slidingControl(0); });
    g.add({QStringLiteral("sliding-first-keyboard-next"),
           [] { return slidingControl(0); },
           Gallery::State::focused,
           {},
           0xFFFFFFFF,
           {},
           [](QWidget *control) {
               // Same order as in keyboardSteps: activate, focus, then press. The Right key starts
               // from the first segment, which is the selected one.
               QApplication::setActiveWindow(control->window());
               control->setFocus(Qt::TabFocusReason);
               QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
               QApplication::sendEvent(control, &right);
           }});

    g.add({QStringLiteral("segments-selector"), [] {
               return new SegmentsSelector({{1, "Particulier", 0xFF448AFF},
                                            {2, "Entreprise", 0xFFFF9800},
                                            {3, "Association", 0xFF4CAF50}},
                                           {}, {}, 2);
           }});
    g.add({QStringLiteral("segments-selector-focusframe"), [] {
               return new SegmentsSelector({{1, "Particulier"}, {2, "Entreprise"}}, {}, {}, 1,
                                           {.focusFrame = true});
           }});
    g.add({QStringLiteral("segments-selector-single"), [] {
               return new SegmentsSelector({{1, "Seul choix", 0xFF4CAF50}}, {}, {}, 1);
           }});
    g.add({QStringLiteral("segments-boolean-non"),
           [] { return new SegmentsBooleanSelector(false, {}); }});
    g.add({QStringLiteral("segments-boolean-oui"),
           [] { return new SegmentsBooleanSelector(true, {}); }});

    g.add({QStringLiteral("date-field-display"), [] { return dateField(false); }});
    g.add({QStringLiteral("date-field-editing"), [] { return dateField(true); }});
    g.add({QStringLiteral("date-field-disabled"), [] { return dateField(false, false); }});
    g.add({QStringLiteral("date-field-error"), [] { return dateField(false, true, true); }});
    // "31/04/1958" typed, then the field left: no date, shown as typed with the field's error.
    g.add({QStringLiteral("date-field-not-a-date"),
           [] { return dateField(false); },
           Gallery::State::rest,
           {},
           0xFFFFFFFF,
           {},
           [](QWidget *control) {
               // The control is the one made by dateField above, so the static cast holds.
               auto *field = static_cast<ZuInputDateDesktopPicker *>(control);
               QApplication::setActiveWindow(field->window());
               // Typing starts in the day box, as a user would start a date from its left end.
               FieldLineEdit *day = field->box(ZuInputDateDesktopPicker::Part::day);
               day->setFocus(Qt::MouseFocusReason);
               // With the old content selected, the first character typed replaces it instead of
               // being inserted beside it.
               day->selectAll();
               // April has 30 days, so the text has the shape of a date but names no real day. It
               // is sent as ten separate key presses, slashes included.
               for (const QChar c : QStringLiteral("31/04/1958")) {
                   // The character travels in the event's text; the key code is Key_unknown, so
                   // only handling based on the text sees what was typed.
                   QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                   // The focus widget is looked up again for each character because the field may
                   // move the focus from one box to the next while typing.
                   QApplication::sendEvent(QApplication::focusWidget(), &press);
               }
               // Focus is taken from whichever box holds it after the last digit, which is what
               // leaving the field amounts to.
               QApplication::focusWidget()->clearFocus();
           }});

    g.add({QStringLiteral("date-span-decorated-halves"), [] {
               return inFrench([] {
                   // The span runs from 5 to 15 November 2024: ten days before shotDay, then
                   // shotDay itself.
                   auto *span = new ZuInputDateSpanDesktopPicker(
                       shotDay.addDays(-10), InputDecorationTypes::desktopsmall, true, shotDay,
                       QStringLiteral("Début prestation"), QStringLiteral("Fin prestation"), {}, {},
                       YearPeriods::month);
                   span->setFixedWidth(440);
                   return span;
               });
           }});
    g.add({QStringLiteral("date-span-search"), [] {
               return inFrench([] {
                   // Here the span starts on 16 October 2024, thirty days before shotDay, so its
                   // two dates fall in different months.
                   auto *span = new ZuInputDateSpanDesktopPicker(
                       shotDay.addDays(-30), InputDecorationTypes::roundborder3, false, shotDay, {},
                       {}, {}, {}, YearPeriods::month,
                       {.decorationOnChild = false,
                        .prefixBeginDatePadding = QMargins(0, 0, 8, 0),
                        .prefixBeginDateVisible = true,
                        .prefixEndDatePadding = QMargins(0, 0, 8, 0),
                        .spaceBetweenDates = 30});
                   span->setFixedWidth(440);
                   return span;
               });
           }});

    // The selected day is 17 November and today is the 15th, so the two marks sit on different
    // cells. The month and year passed to the grid must match that date for the selection to be
    // visible.
    g.add({QStringLiteral("month-calendar"), [] {
               Today::setFixed(shotDay);
               return new MonthCalendar(shotDay.addDays(2), 11, {}, {}, 2024);
           }});
    // The keyboard on the selected day (a white ring inside its disc), then on another day.
    g.addFocused(QStringLiteral("month-calendar"), [] {
        Today::setFixed(shotDay);
        return new MonthCalendar(shotDay.addDays(2), 11, {}, {}, 2024);
    });
    // Right is pressed once from the selected 17th, which takes the keyboard off the selected day.
    g.add({QStringLiteral("month-calendar-keyboard-day"),
           [] {
               Today::setFixed(shotDay);
               return new MonthCalendar(shotDay.addDays(2), 11, {}, {}, 2024);
           },
           Gallery::State::focused,
           {},
           0xFFFFFFFF,
           {},
           [](QWidget *grid) {
               QApplication::setActiveWindow(grid->window());
               grid->setFocus(Qt::TabFocusReason);
               QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
               QApplication::sendEvent(grid, &right);
           }});
    // The keyboard on today (a ring round the red disc), and on a day of the month view's large
    // cells.
    g.add({QStringLiteral("month-calendar-keyboard-today"),
           [] {
               Today::setFixed(shotDay);
               return new MonthCalendar(shotDay.addDays(2), 11, {}, {}, 2024);
           },
           Gallery::State::focused,
           {},
           0xFFFFFFFF,
           {},
           [](QWidget *grid) {
               // Two steps back from the selected day: 17, then 16, then 15, which is today.
               keyboardSteps(grid, {Qt::Key_Left, Qt::Key_Left});
           }});
    // One press of Down is enough to leave the selected day, this time with the large cell
    // options.
    g.add({QStringLiteral("month-calendar-large-keyboard-day"),
           [] {
               Today::setFixed(shotDay);
               return new MonthCalendar(shotDay.addDays(2), 11, {}, {}, 2024,
                                        MonthCalendar::Options::largeCells());
           },
           Gallery::State::focused,
           {},
           0xFFFFFFFF,
           {},
           [](QWidget *grid) { keyboardSteps(grid, {Qt::Key_Down}); }});
    // The month's and the year's drop-downs holding the keyboard focus.
    const std::pair<const char *, bool> dropDowns[] = {{"month", true}, {"year", false}};
    for (const auto &[name, period] : dropDowns) {
        // A plain copy for the lambda to capture, since structured bindings cannot be captured
        // portably. The name is used at once to build the shot's title and needs no copy.
        const bool periodPicker = period;
        g.add(
            {QStringLiteral("calendar-dialog-%1-focused").arg(QLatin1String(name)),
             [] { return calendarDialogFrame(YearPeriods::month); },
             Gallery::State::focused,
             {},
             0xFFF0F0F0,
             [periodPicker](QWidget *frame) -> QWidget * {
                 // The frame is only the outer shell; the form with the drop-downs is its body, so
                 // the body must be a DateCalendarPickerCustomForm.
                 auto *form = qobject_cast<DateCalendarPickerCustomForm *>(
                     static_cast<CustomModalDialog *>(frame)->body());
                 SelectPeriodAndYear *selector = form->periodSelector();
                 // The focus goes to the field inside the picker, not to the picker or the frame,
                 // so this inner widget is what the shot needs as its target.
                 return (periodPicker ? selector->periodPicker() : selector->yearPicker())->field();
             }});
    }
    const std::pair<const char *, YearPeriods> periods[] = {{"month", YearPeriods::month},
                                                            {"quarter", YearPeriods::quarter},
                                                            {"semester", YearPeriods::semester},
                                                            {"year", YearPeriods::year}};
    for (const auto &[name, period] : periods) {
        // Copied for the same reason as periodPicker above, and captured by value so that each
        // shot keeps its own period after the loop.
        const YearPeriods p = period;
        g.add({QStringLiteral("calendar-dialog-%1").arg(QLatin1String(name)),
               [p] { return calendarDialogFrame(p); },
               Gallery::State::rest,
               {},
               0xFFF0F0F0});
    }
}
