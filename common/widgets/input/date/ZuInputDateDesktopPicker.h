#pragma once

#include "common/core/values/YearPeriods.h"
#include "common/widgets/calendar/DateCalendarPickerReturn.h"
#include "common/widgets/input/date/DateFieldEntry.h"
#include "common/widgets/input/field/DecoratedField.h"

#include <QDateTime>
#include <QMargins>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class FieldLineEdit;
class QAction;
class QDropEvent;
class QLabel;
class QMenu;
class QMouseEvent;
class ZuAnimatedRotation;
class ZuIcon;
class ZuText;

struct ZuInputDateDesktopPickerOptions
{
    std::optional<QRgb> disableTextColor; // none: 0xFF8C8C8C
    std::function<void()> onDoubleTap;
    // Called after Tab handed the focus to the next control.
    std::function<void()> onNextFocusRequest;
    // Called when a typing run ends (the focus left the field, Enter, an arrow step, the
    // calendar): the parts typed since it began make the date the user meant.
    std::function<void()> onTypingEnded;
    std::optional<QMargins> padding; // none: 15 below
};

// The one-line date field of the desktop forms. At rest it shows the date in the locale's
// short form; while it holds the owner's focus flag (global focus mode) with keyboard entry on,
// the text turns into three digit boxes, day / month / year, edited in place: Up and Down step
// the part, Left and Right at the caret's ends walk the boxes, Enter opens the calendar dialog,
// and Tab (on its press) leaves the field. The calendar button (no keyboard focus) always opens
// the calendar dialog.
//
// A date is typed as people write it: a separator (/ . - or a blank) after the day or the month
// goes to the next box, a digit typed at the end of a full day or month box begins the next
// part (eight digits in a row are the day, the month and the year). A paste (Ctrl+V, the box's
// menu, a text dropped on a box, the middle button's) is read whole: a date as `WrittenDate`
// reads it, or digits typed the same way, or no date. The typed parts are the date as soon as they
// make one together; parts that make none (the 31st of April, month 13, a year cut short when the
// typing ends) make the field hold no date: it shows them as typed with its own error, and reports
// an invalid date.
//
// The field writes `date`, `period` and, in global focus mode, `hasFocus` back and reports them
// through `onChanged`, `onChangePeriod` and `onFocusedChange`; the owner passes them again at
// its next rebuild (`setOptions`).
class ZuInputDateDesktopPicker : public DecoratedField
{
    Q_OBJECT
public:
    using Options = ZuInputDateDesktopPickerOptions;
    using Part = DateFieldEntry::Part;
    using DateCallback = std::function<void(const QDateTime &)>;
    using PeriodCallback = std::function<void(YearPeriods)>;
    // Opens the calendar (the real dialog unless a test puts a stand-in).
    using CalendarOpener =
        std::function<QCoro::Task<DateCalendarPickerReturn>(QWidget *, QDateTime, YearPeriods)>;

    static constexpr int focusDelayMs = 100;
    static constexpr QRgb iconColor = 0xFF646464;
    static constexpr QRgb iconOverColor = 0xFF2196F3;
    static constexpr QRgb disabledColor = 0xFF8C8C8C;

    ZuInputDateDesktopPicker(InputDecorationTypes decorationType, bool keyboardEntry, bool enabled,
                             bool error, QString errorText, bool globalFocus, bool hasFocus,
                             QDateTime date, QString labelText, PeriodCallback onChangePeriod,
                             DateCallback onChanged, std::function<void(bool)> onFocusedChange,
                             YearPeriods period, Options options = {}, QWidget *parent = nullptr);
    ~ZuInputDateDesktopPicker() override;

    // The owner's rebuild.
    void setOptions(InputDecorationTypes decorationType, bool keyboardEntry, bool enabled,
                    bool error, QString errorText, bool globalFocus, bool hasFocus, QDateTime date,
                    QString labelText, PeriodCallback onChangePeriod, DateCallback onChanged,
                    std::function<void(bool)> onFocusedChange, YearPeriods period, Options options);

    // The date held; an invalid date while the typed parts make none.
    QDateTime date() const { return _entry.date(); }
    bool isDate() const { return _entry.isDate(); }
    YearPeriods period() const { return _period; }
    bool hasFocusFlag() const { return _hasFocus; }
    bool enabledOption() const { return _enabled; }
    // `hasFocus` in global focus mode, else false.
    bool getFocus() const;
    // The digit boxes are shown (editing) rather than the date text (display).
    bool isEditing() const;
    bool isCalendarOpen() const { return _calendarOpen; }
    // A typing run is open: the digits typed so far may be the first of a part (the "2" of 25,
    // the "0" of 05) or of a date whose other parts are still to come. It lasts across the
    // leading zeros and the moves between the field's own boxes.
    bool typing() const { return _typingRun; }
    // Ends the open typing run, if any (parts still incomplete then make no date, which is
    // reported), and reports it through `onTypingEnded`.
    void endTyping();

    // The parts, for owners and checks.
    FieldLineEdit *box(Part part) const;
    ZuText *dateText() const { return _text; }
    ZuIcon *calendarButton() const { return _icon; }
    // The date as the display shows it (the locale's short form).
    QString dateString() const;
    QRgb textColor() const;
    QRgb iconColorNow() const;

    // Null gives the real dialog back.
    static void setCalendarOpener(CalendarOpener opener);
    // The paste of a box's menu.
    static QAction *pasteAction(const QMenu *menu);

protected:
    void build() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void frameFocusChanged(bool focused) override;
    QWidget *focusTarget() override;
    // "Date de naissance, jour": the boxes are told apart by their part.
    QString boxName(const QLineEdit *box) const override;
    bool focusNextPrevChild(bool next) override;

private:
    void makeBoxes();
    bool anyHandleHasFocus() const;
    bool anyBoxHasFocus() const;
    Part partOf(const QObject *box) const;
    void syncBoxTexts();
    void syncFocus(bool requestOnly);
    void applied();
    void onBoxTextChange(Part part);
    void onFieldFocusEvent();
    bool handleBoxKeyPress(Part part, QKeyEvent *event);
    bool handleBoxKeyRelease(Part part, QKeyEvent *event);
    bool handleTypedCharacter(Part part, QKeyEvent *event);
    // A text pasted into a box (Ctrl+V, the box's menu).
    void takePasted(const QString &pasted);
    // A text dropped on a box, or pasted there with the middle button: `pasted` put on the box
    // `part`. False when the event is none of these.
    bool takeDropped(Part part, QDropEvent *event);
    bool takeMiddleClickPaste(Part part, QMouseEvent *event);
    void takePastedOn(Part part, const QString &pasted);
    void typeIntoBoxes(const QString &text);
    void showBoxMenu(FieldLineEdit *box, QPoint at);
    void leaveByTab(bool forward);
    void goToBox(Part part, bool caretAtEnd);
    void setFocusState(bool focused);
    void giveFocusOfNextControl(bool forward);
    void onTap();
    QCoro::Task<> showDatePicker();
    // A day or a date the calendar gave: the period and the date it ended on, reported.
    void takeCalendarChoice(const DateCalendarPickerReturn &result);
    static CalendarOpener &calendarOpener();

    InputDecorationTypes _decorationType;
    bool _keyboardEntry = true;
    bool _enabled = true;
    bool _error = false;
    QString _errorText;
    bool _globalFocus = false;
    bool _hasFocus = false;
    QString _labelText;
    PeriodCallback _onChangePeriod;
    DateCallback _onChanged;
    std::function<void(bool)> _onFocusedChange;
    YearPeriods _period = YearPeriods::month;
    Options _options;

    DateFieldEntry _entry;
    bool _typingRun = false;
    // The focus came to this box by a separator, and nothing was typed since.
    bool _separatorMoved = false;
    // The focus is leaving the field: the typing run's end is being reported.
    bool _leaving = false;
    int _lastKey = Qt::Key_Space;
    bool _calendarOpen = false;
    bool _lastEnabled = true;
    bool _fieldFocused = false;

    QWidget *_boxes = nullptr;
    FieldLineEdit *_day = nullptr;
    FieldLineEdit *_month = nullptr;
    FieldLineEdit *_year = nullptr;
    ZuText *_text = nullptr;
    ZuIcon *_icon = nullptr;
    ZuAnimatedRotation *_rotation = nullptr;
};
