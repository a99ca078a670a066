#include "common/widgets/input/date/ZuInputDateDesktopPicker.h"

#include "common/core/values/Date.h"
#include "common/widgets/calendar/ShowDateCalendarPicker.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuRotation.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/decoration/vellInputUtils.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/field/InputDelay.h"
#include "common/widgets/kit/Glyphs.h"
#include "common/widgets/kit/KitTime.h"

#include <QApplication>
#include <QHBoxLayout>

namespace {

constexpr qreal iconSize = 18;
constexpr int iconTurnMs = 1000;

// A box keeps the digits typed into it, a digit too many included (it makes no date rather
// than being cut). A paste is the field's own (Ctrl+V, the box's menu, a drop and the middle
// button's paste read it whole): one brought to a box by other means is refused rather than
// cut.
class DigitsFormatter : public TextInputFormatter
{
public:
    TextEditingValue formatEditUpdate(const TextEditingValue &oldValue,
                                      const TextEditingValue &newValue) const override
    {
        if (TextEditingValue::insertedLength(oldValue.text, newValue.text) > 1)
            return oldValue;
        const QString kept = DateFieldEntry::filtered(newValue.text);
        if (kept == newValue.text)
            return newValue;
        const auto caret =
            DateFieldEntry::filtered(newValue.text.left(newValue.selectionEnd)).size();
        return TextEditingValue::collapsed(kept, static_cast<int>(caret));
    }
};

} // namespace

ZuInputDateDesktopPicker::ZuInputDateDesktopPicker(
    InputDecorationTypes decorationType, bool keyboardEntry, bool enabled, bool error,
    QString errorText, bool globalFocus, bool hasFocus, QDateTime date, QString labelText,
    PeriodCallback onChangePeriod, DateCallback onChanged,
    std::function<void(bool)> onFocusedChange, YearPeriods period, Options options, QWidget *parent)
    : DecoratedField({.inputDecorationType = decorationType, .labelText = labelText}, parent)
    , _decorationType(decorationType)
    , _keyboardEntry(keyboardEntry)
    , _enabled(enabled)
    , _error(error)
    , _errorText(std::move(errorText))
    , _globalFocus(globalFocus)
    , _hasFocus(hasFocus)
    , _labelText(std::move(labelText))
    , _onChangePeriod(std::move(onChangePeriod))
    , _onChanged(std::move(onChanged))
    , _onFocusedChange(std::move(onFocusedChange))
    , _period(period)
    , _options(std::move(options))
    , _entry(std::move(date))
{
    auto *row = static_cast<QHBoxLayout *>(contentRow()->layout());
    makeBoxes();
    row->addWidget(_boxes, 1);

    const kit::TextStyle &theme = vellInputUtils::getThemeTextStyle();
    _text = new ZuText(QString(),
                       {.circleRippleVisible = false,
                        .circleVisible = false,
                        .maxLines = 1,
                        .textFontSize = theme.fontSize,
                        .textFontStyle = theme.fontStyle,
                        .textFontWeight = theme.fontWeight},
                       contentRow());
    row->addWidget(_text, 1, Qt::AlignVCenter);

    _icon = new ZuIcon(Glyphs::faCalendar, iconColor, iconSize,
                       {.circleRippleVisible = false, .circleVisible = false});
    // The calendar button takes no keyboard focus: Enter in a box opens the calendar.
    _icon->setFocusPolicy(Qt::NoFocus);
    _rotation = new ZuAnimatedRotation(_icon, iconTurnMs, false, 0, {}, contentRow());
    _rotation->setFocusPolicy(Qt::NoFocus);
    row->addWidget(_rotation, 0, Qt::AlignVCenter);

    setGestures({.onTap = [this] { onTap(); },
                 .onDoubleTap =
                     [this] {
                         if (const auto onDoubleTap = _options.onDoubleTap)
                             onDoubleTap();
                     },
                 .onLongPress = [] {}});
    buildNow();
}

ZuInputDateDesktopPicker::~ZuInputDateDesktopPicker()
{
    // The boxes may still lose the focus while they are deleted: nothing is reported then.
    for (FieldLineEdit *box : {_day, _month, _year}) {
        box->removeEventFilter(this);
        disconnect(box, nullptr, this, nullptr);
    }
}

void ZuInputDateDesktopPicker::makeBoxes()
{
    _boxes = new QWidget(contentRow());
    auto *layout = new QHBoxLayout(_boxes);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const kit::TextStyle &theme = vellInputUtils::getThemeTextStyle();
    const auto makeBox = [&](Part part, int width) {
        auto *box = new FieldLineEdit(_boxes);
        box->setFixedWidth(width);
        box->setAlignment(Qt::AlignCenter);
        box->setInputMethodHints(Qt::ImhDigitsOnly);
        box->setTextStyle(theme);
        box->setFormatters({std::make_shared<DigitsFormatter>()});
        box->installEventFilter(this);
        watchDoubleClicks(box);
        connect(box, &FieldLineEdit::textChange, this, [this, part] { onBoxTextChange(part); });
        layout->addWidget(box);
        return box;
    };
    const auto slash = [&] {
        layout->addWidget(new ZuText(QStringLiteral("/"),
                                     {.circleRippleVisible = false,
                                      .circleVisible = false,
                                      .textFontSize = theme.fontSize,
                                      .textFontWeight = theme.fontWeight},
                                     _boxes),
                          0, Qt::AlignVCenter);
    };
    _day = makeBox(Part::day, 20);
    slash();
    _month = makeBox(Part::month, 20);
    slash();
    _year = makeBox(Part::year, 40);
    layout->addStretch(1);
}

void ZuInputDateDesktopPicker::setOptions(InputDecorationTypes decorationType, bool keyboardEntry,
                                          bool enabled, bool error, QString errorText,
                                          bool globalFocus, bool hasFocus, QDateTime date,
                                          QString labelText, PeriodCallback onChangePeriod,
                                          DateCallback onChanged,
                                          std::function<void(bool)> onFocusedChange,
                                          YearPeriods period, Options options)
{
    _decorationType = decorationType;
    _keyboardEntry = keyboardEntry;
    _enabled = enabled;
    _error = error;
    _errorText = std::move(errorText);
    _globalFocus = globalFocus;
    _hasFocus = hasFocus;
    // The owner passes back the date the field reported: a typing run goes on across it.
    if (date != _entry.date())
        _entry.setDate(std::move(date));
    _labelText = std::move(labelText);
    _onChangePeriod = std::move(onChangePeriod);
    _onChanged = std::move(onChanged);
    _onFocusedChange = std::move(onFocusedChange);
    _period = period;
    _options = std::move(options);
    rebuild();
}

ZuInputDateDesktopPicker::CalendarOpener &ZuInputDateDesktopPicker::calendarOpener()
{
    static CalendarOpener opener;
    return opener;
}

void ZuInputDateDesktopPicker::setCalendarOpener(CalendarOpener opener)
{
    calendarOpener() = std::move(opener);
}

bool ZuInputDateDesktopPicker::getFocus() const
{
    return _globalFocus && _hasFocus;
}

bool ZuInputDateDesktopPicker::isEditing() const
{
    return _hasFocus && _keyboardEntry && _enabled;
}

FieldLineEdit *ZuInputDateDesktopPicker::box(Part part) const
{
    switch (part) {
    case Part::day:
        return _day;
    case Part::month:
        return _month;
    default:
        return _year;
    }
}

ZuInputDateDesktopPicker::Part ZuInputDateDesktopPicker::partOf(const QObject *box) const
{
    if (box == _day)
        return Part::day;
    if (box == _month)
        return Part::month;
    return Part::year;
}

QString ZuInputDateDesktopPicker::boxName(const QLineEdit *box) const
{
    static const QString partNames[] = {QStringLiteral("jour"), QStringLiteral("mois"),
                                        QStringLiteral("année")};
    const QString part = partNames[static_cast<int>(partOf(box))];
    const QString name = caption();
    return name.isEmpty() ? part : name + QStringLiteral(", ") + part;
}

QString ZuInputDateDesktopPicker::dateString() const
{
    // Parts that make no date are shown as they were typed, beside the field's error.
    return _entry.isDate() ? Date::getLocalString(date()) : _entry.typedText();
}

QRgb ZuInputDateDesktopPicker::textColor() const
{
    if (_enabled)
        return vellInputUtils::getThemeTextStyle().color;
    return _options.disableTextColor.value_or(disabledColor);
}

QRgb ZuInputDateDesktopPicker::iconColorNow() const
{
    return _enabled ? iconColor : disabledColor;
}

bool ZuInputDateDesktopPicker::anyBoxHasFocus() const
{
    return _day->hasFocus() || _month->hasFocus() || _year->hasFocus();
}

bool ZuInputDateDesktopPicker::anyHandleHasFocus() const
{
    return hasFocus() || anyBoxHasFocus();
}

void ZuInputDateDesktopPicker::syncBoxTexts()
{
    for (Part part : {Part::day, Part::month, Part::year}) {
        FieldLineEdit *b = box(part);
        // Typed parts stay as typed ("05" is the 5th); otherwise the date's numbers.
        const QString text = _entry.partText(part);
        if (b->text() == text)
            continue;
        // Replaced (the date changed, or typing ended), all of it selected (only a focused box
        // shows a selection): the next digit starts the part again.
        b->setEditorText(text);
        if (b->hasFocus())
            b->selectAll();
    }
}

void ZuInputDateDesktopPicker::endTyping()
{
    if (!_typingRun)
        return;
    _typingRun = false;
    QPointer<ZuInputDateDesktopPicker> alive(this);
    // Parts still incomplete make no date; parts that make one show its numbers ("05": "5").
    const bool changed = _entry.finish();
    rebuild();
    if (changed) {
        if (const auto onChanged = _onChanged)
            onChanged(date());
        if (!alive)
            return;
    }
    if (const auto onTypingEnded = _options.onTypingEnded)
        onTypingEnded();
}

void ZuInputDateDesktopPicker::syncFocus(bool requestOnly)
{
    if (!_globalFocus || firstBuild() || _calendarOpen || _leaving)
        return;
    if (!_hasFocus || !_enabled) {
        if (requestOnly || !anyHandleHasFocus())
            return;
        QWidget *focused = QApplication::focusWidget();
        if (focused && (focused == this || isAncestorOf(focused)))
            focused->clearFocus();
        return;
    }
    if (!requestOnly)
        return;
    if (_keyboardEntry) {
        if (!anyBoxHasFocus())
            _day->setFocus(Qt::OtherFocusReason);
    } else if (!hasFocus()) {
        setFocus(Qt::OtherFocusReason);
    }
}

QWidget *ZuInputDateDesktopPicker::focusTarget()
{
    return _keyboardEntry ? static_cast<QWidget *>(_day) : this;
}

void ZuInputDateDesktopPicker::build()
{
    syncBoxTexts();

    // The decoration follows the options.
    syncLabel(_labelText);
    syncStyle(_decorationType);
    syncLabelColor(_enabled);
    vellInputDecoration &d = decoration();
    if (_enabled != _lastEnabled || firstBuild()) {
        d.fillColor = _enabled ? vellInputDecoration::freshFillColor(_decorationType)
                               : vellInputUtils::disableBackColor;
        _lastEnabled = _enabled;
    }
    // Typed parts that make no date are the field's own error, told before the owner's.
    const QString fault = _entry.faultText();
    syncError(_error || !fault.isEmpty(), fault.isEmpty() ? _errorText : fault);

    // The focus leaves the boxes before they hide.
    syncFocus(false);

    const bool editing = isEditing();
    _boxes->setVisible(editing);
    _text->setVisible(!editing);
    ZuText::Options text = _text->options();
    text.textColor = textColor();
    _text->setOptions(dateString(), std::move(text));

    ZuIcon::Options icon = _icon->options();
    icon.enabled = _enabled;
    icon.disableIconColor = disabledColor;
    icon.iconColorOver = iconOverColor;
    icon.tooltip = _enabled ? QStringLiteral("Sélection d'une date") : QString();
    icon.onTap = [this] {
        setFocusState(true);
        setFocus(Qt::OtherFocusReason);
        showDatePicker();
    };
    _icon->setOptions(Glyphs::faCalendar, iconColorNow(), iconSize, std::move(icon));

    setRelaysFocus(!_enabled);
    if (_enabled)
        setFocusPolicy(Qt::StrongFocus); // the field's own focus handle

    setFrameLook({.decoration = d.get(),
                  .focused = _enabled && getFocus(),
                  .empty = false,
                  .enabled = _enabled,
                  .padding = _options.padding.value_or(defaultInputPadding)});
    // Once the error is told: the focus event carries what the field now says.
    syncFocus(true);
    if (firstBuild())
        endFirstBuild();
}

void ZuInputDateDesktopPicker::frameFocusChanged(bool focused)
{
    // A disabled field lets its frame take the focus only to hand it on.
    if (focused && relaysFocus()) {
        handFocusOn();
        return;
    }
    onFieldFocusEvent();
}

void ZuInputDateDesktopPicker::onFieldFocusEvent()
{
    if (firstBuild())
        return;
    // Qt has moved the focus already: moving between the boxes keeps the field focused, and
    // the typing run with it (the day typed, then the month).
    const bool focused = anyHandleHasFocus();
    _separatorMoved = false;
    QPointer<ZuInputDateDesktopPicker> alive(this);
    if (!focused) {
        // The owner hears of the date typed while its focus flag still names the field: its
        // rebuild then must not call the focus back.
        _leaving = true;
        endTyping();
        if (!alive)
            return;
        _leaving = false;
    }
    if (focused == _fieldFocused)
        return;
    _fieldFocused = focused;
    setFocusState(focused);
}

void ZuInputDateDesktopPicker::setFocusState(bool focused)
{
    QPointer<ZuInputDateDesktopPicker> alive(this);
    if (focused && _enabled) {
        if (_keyboardEntry) {
            if (!anyBoxHasFocus())
                kit::delayed(this, focusDelayMs, [this] {
                    // Not when a Tab took the focus on meanwhile.
                    QWidget *focus = QApplication::focusWidget();
                    if (!_day->isVisible() || (focus && focus != this && !isAncestorOf(focus)))
                        return;
                    _day->setFocus(Qt::OtherFocusReason);
                    _day->selectAll();
                });
        } else {
            setFocus(Qt::OtherFocusReason);
        }
    } else if (focused) {
        // A disabled field takes no part in the keyboard's walk: a press on it leaves the
        // keyboard where it was, and a focus it holds goes on.
        const QWidget *focus = QApplication::focusWidget();
        if (focus && (focus == this || isAncestorOf(focus)))
            handFocusOn();
        if (!alive)
            return;
        if (_globalFocus)
            _hasFocus = false;
        rebuild();
    }
    if (!alive)
        return;
    if (_enabled) {
        if (_globalFocus)
            _hasFocus = focused;
        rebuild();
    }
    if (!alive || !_globalFocus)
        return;
    if (const auto onFocusedChange = _onFocusedChange)
        onFocusedChange(getFocus());
}

void ZuInputDateDesktopPicker::onTap()
{
    if (getFocus()) {
        // Focused: the field opens the calendar when the date is not typed in.
        if (!_keyboardEntry)
            showDatePicker();
        return;
    }
    setFocusState(true);
}

void ZuInputDateDesktopPicker::applied()
{
    QPointer<ZuInputDateDesktopPicker> alive(this);
    rebuild();
    if (!alive)
        return;
    if (const auto onChanged = _onChanged)
        onChanged(date());
}

void ZuInputDateDesktopPicker::giveFocusOfNextControl(bool forward)
{
    // Past the last widget of the field in the focus chain (or before the field, backwards).
    QWidget *start = this;
    if (forward) {
        for (QWidget *w = nextInFocusChain(); w != this && isAncestorOf(w);
             w = w->nextInFocusChain())
            start = w;
    }
    for (QWidget *w = forward ? start->nextInFocusChain() : previousInFocusChain(); w != start;
         w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (w == this || isAncestorOf(w))
            continue;
        // A disabled field met here hands the focus on by itself.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible() &&
            !w->focusProxy()) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
    // Nowhere to go: the focus leaves the field.
    QWidget *focused = QApplication::focusWidget();
    if (focused && (focused == this || isAncestorOf(focused)))
        focused->clearFocus();
}
