// The date field's boxes: typed entry, keys, and the calendar dialog.
#include "common/widgets/input/date/ZuInputDateDesktopPicker.h"

#include "common/widgets/calendar/ShowDateCalendarPicker.h"
#include "common/widgets/calendar/Today.h"
#include "common/widgets/input/date/WrittenDate.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/kit/KitTime.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

ZuInputDateDesktopPicker::Part previousPart(ZuInputDateDesktopPicker::Part part)
{
    using P = ZuInputDateDesktopPicker::Part;
    return part == P::day ? P::year : part == P::month ? P::day : P::month;
}

ZuInputDateDesktopPicker::Part nextPart(ZuInputDateDesktopPicker::Part part)
{
    using P = ZuInputDateDesktopPicker::Part;
    return part == P::day ? P::month : part == P::month ? P::year : P::day;
}

bool isTab(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

bool isBacktab(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
}

// What people type between the parts of a date: "12/04/1958", "12.04.1958", "12-04-1958",
// "12 04 1958".
bool isSeparator(QChar c)
{
    return c == u'/' || c == u'.' || c == u'-' || c == u' ';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The one character a key press types, or a null character.
QChar typedCharacter(const QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    const QString text = event->text();
    return text.size() == 1 ? text[0] : QChar();
}

} // namespace

void ZuInputDateDesktopPicker::onBoxTextChange(Part part)
{
    FieldLineEdit *b = box(part);
    const QString text = b->text();
    if (firstBuild() || text == _entry.partText(part) || _lastKey == Qt::Key_Up ||
        _lastKey == Qt::Key_Down || !b->hasFocus())
        return;
    // A typed character opens a typing run, which ends when the focus leaves the field (or on
    // Enter, an arrow step, the calendar).
    _typingRun = true;
    // Another date, or none: shown and reported either way.
    if (_entry.typed(part, text) == DateFieldEntry::Typed::changed)
        applied();
}

bool ZuInputDateDesktopPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _day || watched == _month || watched == _year) {
        const Part part = partOf(watched);
        switch (event->type()) {
        case QEvent::FocusIn:
            onFieldFocusEvent();
            break;
        case QEvent::FocusOut:
            // A box without the focus shows no selection.
            static_cast<FieldLineEdit *>(watched)->deselect();
            onFieldFocusEvent();
            break;
        case QEvent::ShortcutOverride: {
            // Up and Down step the part; Enter opens the calendar: no shortcut takes them.
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Return ||
                key == Qt::Key_Enter) {
                event->accept();
                return true;
            }
            break;
        }
        case QEvent::ContextMenu:
            showBoxMenu(static_cast<FieldLineEdit *>(watched),
                        static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        case QEvent::Drop:
            if (takeDropped(part, static_cast<QDropEvent *>(event)))
                return true;
            break;
        case QEvent::MouseButtonRelease:
            if (takeMiddleClickPaste(part, static_cast<QMouseEvent *>(event)))
                return true;
            break;
        case QEvent::KeyPress:
            if (handleBoxKeyPress(part, static_cast<QKeyEvent *>(event)))
                return true;
            break;
        case QEvent::KeyRelease:
            if (handleBoxKeyRelease(part, static_cast<QKeyEvent *>(event)))
                return true;
            break;
        default:
            break;
        }
    }
    return DecoratedField::eventFilter(watched, event);
}

bool ZuInputDateDesktopPicker::handleBoxKeyPress(Part part, QKeyEvent *event)
{
    if (!box(part)->hasFocus())
        return false;
    _lastKey = event->key();
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        QPointer<ZuInputDateDesktopPicker> alive(this);
        endTyping();
        if (!alive)
            return true;
        const bool changed =
            event->key() == Qt::Key_Up ? _entry.increment(part) : _entry.decrement(part);
        if (changed)
            applied();
        event->accept();
        return true;
    }
    default:
        // Tab leaves the field on its press, with that press's modifiers (a Shift let go before
        // the Tab still goes back); it never moves the focus between the boxes.
        if (isTab(event)) {
            event->accept();
            leaveByTab(!isBacktab(event));
            return true;
        }
        if (event->matches(QKeySequence::Paste)) {
            event->accept();
            takePasted(QGuiApplication::clipboard()->text());
            return true;
        }
        return handleTypedCharacter(part, event);
    }
}

bool ZuInputDateDesktopPicker::handleTypedCharacter(Part part, QKeyEvent *event)
{
    const QChar c = typedCharacter(event);
    const bool separatorMoved = std::exchange(_separatorMoved, false);
    if (isSeparator(c)) {
        // After the day or the month, the next part; the separators that follow it ("12 / 04")
        // move no further, and none goes into the box: a separator is no digit.
        event->accept();
        if (part != Part::year && !separatorMoved)
            goToBox(nextPart(part), false);
        _separatorMoved = true;
        return true;
    }
    // A digit typed at the end of a full day or month box begins the next part: eight digits
    // in a row make the day, the month and the year.
    FieldLineEdit *b = box(part);
    if (isDigit(c) && part != Part::year && !b->hasSelectedText() &&
        b->text().size() >= DateFieldEntry::maxDigits(part) &&
        b->cursorPosition() == b->text().size()) {
        event->accept();
        goToBox(nextPart(part), false);
        QKeyEvent again(QEvent::KeyPress, event->key(), event->modifiers(), event->text());
        QCoreApplication::sendEvent(box(nextPart(part)), &again);
        return true;
    }
    return false;
}

void ZuInputDateDesktopPicker::takePasted(const QString &pasted)
{
    // Taken whole or refused, never cut: without the blanks and line ends around it, a text
    // that is a date as people write it (a time after it, its month by name) is typed into the
    // boxes from the day on, as "12/4/1958" would be; digits and separators alone (a part, or
    // parts to come) are typed from the box that holds the caret, a digit too many making no
    // date; anything else is no date, and the field says so.
    const QString text = pasted.trimmed();
    if (text.isEmpty())
        return;
    QPointer<ZuInputDateDesktopPicker> alive(this);
    if (const std::optional<WrittenDate::Parts> date = WrittenDate::read(text)) {
        goToBox(Part::day, false);
        typeIntoBoxes(QStringLiteral("%1/%2/%3")
                          .arg(date->day, 2, 10, QLatin1Char('0'))
                          .arg(date->month, 2, 10, QLatin1Char('0'))
                          .arg(date->year));
        return;
    }
    if (!std::all_of(text.begin(), text.end(),
                     [](QChar c) { return isDigit(c) || isSeparator(c); })) {
        _typingRun = true;
        if (_entry.refuse(text))
            applied();
        else
            rebuild();
        return;
    }
    // A whole date (three parts) goes from the day on, whatever box holds the caret.
    int parts = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isDigit(text[i]) && (i == 0 || !isDigit(text[i - 1])))
            ++parts;
    }
    if (parts >= 3)
        goToBox(Part::day, false);
    if (alive)
        typeIntoBoxes(text);
}

bool ZuInputDateDesktopPicker::takeDropped(Part part, QDropEvent *event)
{
    // A text dropped on a box is read whole, as a paste; the drag's source keeps its text (a
    // copy, never a move).
    const QMimeData *dropped = event->mimeData();
    if (!dropped || !dropped->hasText())
        return false;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    takePastedOn(part, dropped->text());
    return true;
}

bool ZuInputDateDesktopPicker::takeMiddleClickPaste(Part part, QMouseEvent *event)
{
    // Where the middle button pastes what is selected (X11), it is read whole, as Ctrl+V reads
    // what was copied.
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (event->button() != Qt::MiddleButton || !clipboard->supportsSelection())
        return false;
    event->accept();
    takePastedOn(part, clipboard->text(QClipboard::Selection));
    return true;
}

void ZuInputDateDesktopPicker::takePastedOn(Part part, const QString &pasted)
{
    // The box pointed at takes the keyboard, all of it selected: a part put there replaces it.
    QPointer<ZuInputDateDesktopPicker> alive(this);
    goToBox(part, false);
    if (alive)
        takePasted(pasted);
}

void ZuInputDateDesktopPicker::showBoxMenu(FieldLineEdit *box, QPoint at)
{
    // The box's own menu, whose paste reads what was copied as Ctrl+V does.
    QMenu *menu = box->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (QAction *paste = ZuInputDateDesktopPicker::pasteAction(menu)) {
        QObject::disconnect(paste, &QAction::triggered, box, nullptr);
        connect(paste, &QAction::triggered, this,
                [this] { takePasted(QGuiApplication::clipboard()->text()); });
    }
    menu->popup(at);
}

QAction *ZuInputDateDesktopPicker::pasteAction(const QMenu *menu)
{
    // The standard menu's paste, by its text (its shortcut follows a tab).
    const QString paste = QLineEdit::tr("&Paste");
    for (QAction *action : menu->actions()) {
        if (action->text().section(u'\t', 0, 0) == paste)
            return action;
    }
    return nullptr;
}

void ZuInputDateDesktopPicker::typeIntoBoxes(const QString &text)
{
    QPointer<ZuInputDateDesktopPicker> alive(this);
    for (const QChar c : text) {
        QWidget *focus = QApplication::focusWidget();
        if (!alive || (focus != _day && focus != _month && focus != _year))
            return;
        const int key = isDigit(c) ? Qt::Key_0 + (c.unicode() - u'0') : Qt::Key_unknown;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(focus, &press);
    }
}

bool ZuInputDateDesktopPicker::handleBoxKeyRelease(Part part, QKeyEvent *event)
{
    FieldLineEdit *b = box(part);
    if (!b->hasFocus() || event->isAutoRepeat())
        return false;
    _lastKey = event->key();
    // The day box keeps its Left, Right and Enter releases; the other boxes pass them on.
    const bool keeps = part == Part::day;
    switch (event->key()) {
    case Qt::Key_Left:
        if (b->cursorPosition() == 0)
            goToBox(previousPart(part), true);
        return keeps;
    case Qt::Key_Right:
        if (b->cursorPosition() == b->text().size())
            goToBox(nextPart(part), false);
        return keeps;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        QPointer<ZuInputDateDesktopPicker> alive(this);
        endTyping();
        if (alive)
            showDatePicker();
        return keeps;
    }
    default:
        break;
    }
    // A Tab acted on its press; its release (also the one of the Tab that brought the focus
    // in) does nothing.
    return isTab(event);
}

bool ZuInputDateDesktopPicker::focusNextPrevChild(bool next)
{
    // A Tab reaching the field's own handle (before the day box took the focus): the field is
    // left as from its boxes.
    if (!_enabled)
        return DecoratedField::focusNextPrevChild(next);
    leaveByTab(next);
    return true;
}

void ZuInputDateDesktopPicker::leaveByTab(bool forward)
{
    QPointer<ZuInputDateDesktopPicker> alive(this);
    giveFocusOfNextControl(forward);
    // Shift+Tab goes back: the owner's next control is not asked for then (it would take the
    // focus flag from the control the focus went back to).
    if (!alive || !forward)
        return;
    if (const auto onNextFocusRequest = _options.onNextFocusRequest)
        onNextFocusRequest();
}

void ZuInputDateDesktopPicker::goToBox(Part part, bool caretAtEnd)
{
    FieldLineEdit *target = box(part);
    target->setFocus(Qt::OtherFocusReason);
    // Going back leaves the caret at the end, where Backspace erases; going on selects the
    // box, so that the digits typed next replace it ("25", Right, "11": the 25th of November).
    if (caretAtEnd) {
        target->deselect();
        target->setCursorPosition(target->text().size());
    } else {
        target->selectAll();
    }
}

QCoro::Task<> ZuInputDateDesktopPicker::showDatePicker()
{
    if (!_enabled)
        co_return;
    QPointer<ZuInputDateDesktopPicker> self(this);
    endTyping();
    if (!self)
        co_return;
    // Opened from the keyboard (Enter in a box, or the field focused): the focus comes back to
    // the field when the calendar closes, which the dialog's window took it from.
    const bool hadFocus = anyHandleHasFocus();
    _calendarOpen = true;
    const CalendarOpener opener = calendarOpener();
    // Typed parts that make no date: the calendar opens on the last date the field held.
    const QDateTime shown = _entry.lastDate();
    // The real dialog hands its choice over before its window closes, so that the keyboard
    // coming back finds the field showing it, with what the owner made of it (an error
    // answered gone); taken once.
    const auto taken = std::make_shared<bool>(false);
    const auto takeEarly = [self, taken](const DateCalendarPickerReturn &chosen) {
        *taken = true;
        if (self)
            self->takeCalendarChoice(chosen);
        if (self)
            self->flushBuild();
    };
    const DateCalendarPickerReturn result =
        opener ? co_await opener(this, shown, _period)
               : co_await ShowDateCalendarPicker(this, shown, _period, takeEarly);
    if (!self)
        co_return;
    _calendarOpen = false;
    if (hadFocus && !anyHandleHasFocus())
        setFocus(Qt::OtherFocusReason);
    if (!self)
        co_return;
    if (!result.ok() || *taken) {
        rebuild();
        co_return;
    }
    takeCalendarChoice(result);
}

void ZuInputDateDesktopPicker::takeCalendarChoice(const DateCalendarPickerReturn &result)
{
    QPointer<ZuInputDateDesktopPicker> self(this);
    if (result.period != _period) {
        _period = result.period;
        rebuild();
        if (const auto onChangePeriod = _onChangePeriod)
            onChangePeriod(_period);
        if (!self)
            return;
    }
    // A day clicked is that day at 00:00; "Aujourd'hui" and OK give the moment itself.
    const QDateTime chosen = result.date.isValid() ? result.date : Today::now();
    if (chosen != date()) {
        _entry.setDate(chosen);
        rebuild();
        if (const auto onChanged = _onChanged)
            onChanged(date());
    } else {
        rebuild();
    }
}
