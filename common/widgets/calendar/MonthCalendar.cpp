/*
 * Fills a fixed set of cell widgets with one month and turns clicks and keys into a selected day.
 * `rebuild` gives the cells their text, colours and callbacks for the current month, then places
 * the keyboard day and the cells. Clicks arrive through the cells' callbacks and keys through
 * `event`; a click and the key that takes `_keyboardDay` both end in `onSelectDate`, which stores
 * the day, rebuilds and then tells the owner. The title is no cell: `paintEvent` draws it in the
 * room that `placeCells` leaves above the day names.
 */
#include "common/widgets/calendar/MonthCalendar.h"

#include "common/core/values/Date.h"
#include "common/widgets/calendar/MonthCalendarDayCell.h"
#include "common/widgets/calendar/Today.h"
#include "common/widgets/gfx/TextPainter.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal titleFontSize = 12;
constexpr qreal todayFontSize = 12;
constexpr int boldWeight = 700;
constexpr int normalWeight = 400;

// Serves both measuring and painting, so the room kept for the title matches what is drawn.
gfx::TextBlock titleBlock(const QString &text)
{
    return gfx::TextBlock{.text = text,
                          .style = {.color = MonthCalendar::titleColor,
                                    .fontSize = titleFontSize,
                                    .fontWeight = normalWeight},
                          .align = Qt::AlignHCenter};
}

bool isWeekendColumn(int column)
{
    return column >= 5; // Saturday and Sunday
}

} // namespace

MonthCalendar::MonthCalendar(QDateTime selectedDate, int month, DateCallback onDateChanged,
                             DateCallback onDateDoubleTap, int year, Options options,
                             QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Tab reaches the grid; a click on a day leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    for (int column = 0; column < 7; ++column)
        _dayNames << new MonthCalendarDayCell({}, this);
    for (int i = 0; i < 7 * weekRows; ++i)
        _days << new MonthCalendarDayCell({}, this);
    // Comes after the cells are made, because `rebuild` indexes both lists without checking their
    // length.
    setOptions(std::move(selectedDate), month, std::move(onDateChanged), std::move(onDateDoubleTap),
               year, options);
}

MonthCalendar::~MonthCalendar() = default;

// `_keyboardDay` is left alone here: `rebuild` keeps it if it still lies in the new month and
// picks another if not.
void MonthCalendar::setOptions(QDateTime selectedDate, int month, DateCallback onDateChanged,
                               DateCallback onDateDoubleTap, int year, Options options)
{
    _selectedDate = std::move(selectedDate);
    _month = month;
    _year = year;
    _onDateChanged = std::move(onDateChanged);
    _onDateDoubleTap = std::move(onDateDoubleTap);
    _options = options;
    rebuild();
}

QString MonthCalendar::title() const
{
    QString text;
    if (_options.monthLabelVisible)
        text += Date::getMonthName(_month);
    if (_options.yearLabelVisible)
        text += QLatin1Char(' ') + QString::number(_year);
    return text;
}

// `dayOfWeek` counts from 1 for Monday. 1 November 2024 is a Friday (5), so the grid goes back 4
// days to Monday 28 October, and its 42 cells end on 8 December. At most 6 leading days and 31 of
// the month make 37, so six rows hold the whole month.
QDate MonthCalendar::firstDisplayedDay() const
{
    const QDate first(_year, _month, 1);
    return first.addDays(-(first.dayOfWeek() - 1));
}

// Days of the neighbouring months that fill the ends are found too; a day outside the 42 shown
// gives null.
MonthCalendarDayCell *MonthCalendar::cellFor(QDate day) const
{
    for (MonthCalendarDayCell *cell : _days)
        if (cell->options().day.date() == day)
            return cell;
    return nullptr;
}

void MonthCalendar::rebuild()
{
    const Options &o = _options;
    for (int column = 0; column < 7; ++column)
        _dayNames[column]->setOptions({.month = _month,
                                       .width = o.cellWidth,
                                       .height = o.daysLabelCellHeight,
                                       .text = Date::getDaysName(column + 1),
                                       .textColor = dayNameColor,
                                       .fontSize = o.daysLabelFontSize,
                                       .fontWeight = boldWeight,
                                       .shape = DayCellShape::bottomBorder,
                                       .shapeColor = MonthCalendarDayCell::bottomBorderColor});

    // Read again at each rebuild, so the mark for today moves on when the grid is next refilled,
    // not at midnight itself.
    const QDate today = Today::now().date();
    const QDate selected = _selectedDate.date();
    QDate day = firstDisplayedDay();
    for (int i = 0; i < 7 * weekRows; ++i, day = day.addDays(1)) {
        const int column = i % 7;
        // Starts from fresh options for each day, so no callback, colour or ring of the month
        // shown before stays on the cell.
        MonthCalendarDayCell::Options cell{.month = _month,
                                           .width = o.cellWidth,
                                           .height = o.cellHeight,
                                           .text = QString::number(day.day()),
                                           .fontWeight = normalWeight,
                                           .day = QDateTime(day, QTime(0, 0))};
        if (isWeekendColumn(column))
            cell.backgroundColor = weekendBackground;
        // The month number is enough without the year: the 42 days reach only into the month
        // before and the month after.
        const bool inMonth = day.month() == _month;
        // First match wins: selected, today, another month, weekday, weekend.
        if (inMonth && _selectedDate.isValid() && day == selected) {
            // A selected day that is also today comes here and shows the selection colour.
            cell.textColor = 0xFFFFFFFF;
            cell.fontWeight = boldWeight;
            cell.fontSize = o.selectDayFontSize;
            cell.shape = DayCellShape::circle;
            cell.shapeColor = selectedColor;
        } else if (inMonth && day == today) {
            cell.textColor = 0xFFFFFFFF;
            cell.fontSize = todayFontSize;
            cell.shape = DayCellShape::circle;
            cell.shapeColor = todayColor;
        } else if (!inMonth) {
            cell.textColor = otherMonthColor;
            cell.fontSize = o.daysOutMonthFontSize;
        } else if (!isWeekendColumn(column)) {
            cell.textColor = weekdayColor;
            cell.fontSize = o.daysInMonthFontSize;
        } else {
            cell.textColor = weekendColor;
            cell.fontSize = o.daysOfWeekEndFontSize;
        }
        // Without callbacks the cell counts as not clickable, which is how days of other months
        // are made inert.
        if (inMonth) {
            cell.onTap = [this](const QDateTime &d) { onSelectDate(d); };
            cell.onDoubleTap = [this](const QDateTime &d) { onDoubleTap(d); };
        }
        _days[i]->setOptions(std::move(cell));
    }
    // Has to follow the loop, since the new options have just cleared the focus ring.
    placeKeyboardDay();
    updateGeometry();
    // Called directly because a change of options that leaves the widget's size alone brings no
    // resize event.
    placeCells();
    update();
}

// 0 stands for "no title" in `sizeHint` and `paintEvent`, and lets the day names start at the top.
qreal MonthCalendar::titleHeight() const
{
    if (!_options.monthLabelVisible && !_options.yearLabelVisible)
        return 0;
    return titleBlock(title()).naturalSize().height();
}

// Centres the grid: at a width of 200 with cells of 20, the grid takes 140 and starts at 30. In a
// widget narrower than the grid it starts at 0, so the right end is what gets cut.
int MonthCalendar::gridLeft() const
{
    const int grid = static_cast<int>(std::ceil(7 * _options.cellWidth));
    return std::max(0, (width() - grid) / 2);
}

// Each position is rounded from its full offset, so rounding errors do not add up along a row.
// With cells 20.5 wide, column 3 goes to 61.5, rounded to 62, where adding up widths of 21 would
// give 63.
void MonthCalendar::placeCells()
{
    const int left = gridLeft();
    const int top = static_cast<int>(std::ceil(titleHeight()));
    for (int column = 0; column < 7; ++column)
        _dayNames[column]->move(left + static_cast<int>(std::round(column * _options.cellWidth)),
                                top);
    const qreal rowsTop = top + _options.daysLabelCellHeight;
    for (int i = 0; i < 7 * weekRows; ++i) {
        const int column = i % 7;
        const int row = i / 7;
        _days[i]->move(left + static_cast<int>(std::round(column * _options.cellWidth)),
                       static_cast<int>(std::round(rowsTop + row * _options.cellHeight)));
    }
}

// Default cells give a width of 140, or the title's if that is larger, and a height of 136 plus
// the title. The large cells, without a title, give 210 by 204.
QSize MonthCalendar::sizeHint() const
{
    const qreal titleWidth = titleHeight() > 0 ? titleBlock(title()).naturalSize().width() : 0;
    const qreal width = std::max(7 * _options.cellWidth, titleWidth);
    const qreal height =
        std::ceil(titleHeight()) + _options.daysLabelCellHeight + weekRows * _options.cellHeight;
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

void MonthCalendar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCells();
}

void MonthCalendar::paintEvent(QPaintEvent *)
{
    if (titleHeight() <= 0)
        return;
    QPainter painter(this);
    const gfx::TextBlock block = titleBlock(title());
    block.paint(painter, QRectF(0, 0, width(), titleHeight()));
}

// A keyboard day already inside the month is kept; otherwise the selected day, today and the 1st
// are tried in that order.
void MonthCalendar::placeKeyboardDay()
{
    const QDate first(_year, _month, 1);
    const QDate last = first.addDays(first.daysInMonth() - 1);
    if (!_keyboardDay.isValid() || _keyboardDay < first || _keyboardDay > last) {
        const QDate selected = _selectedDate.date();
        const QDate today = Today::now().date();
        if (selected.isValid() && selected >= first && selected <= last)
            _keyboardDay = selected;
        else if (today >= first && today <= last)
            _keyboardDay = today;
        else
            _keyboardDay = first;
    }
    for (MonthCalendarDayCell *cell : std::as_const(_days)) {
        const bool ring = _keys.showsFocus() && cell->options().day.date() == _keyboardDay;
        // Cells whose ring is already right are skipped, as setting options also resets the cell's
        // gesture and repaints it. At most the old and the new keyboard day change.
        if (cell->options().focusRing != ring) {
            MonthCalendarDayCell::Options options = cell->options();
            options.focusRing = ring;
            cell->setOptions(std::move(options));
        }
    }
}

void MonthCalendar::moveKeyboardDay(int key)
{
    const QDate first(_year, _month, 1);
    const QDate last = first.addDays(first.daysInMonth() - 1);
    QDate day = _keyboardDay;
    switch (key) {
    case Qt::Key_Left:
        day = day.addDays(-1);
        break;
    case Qt::Key_Right:
        day = day.addDays(1);
        break;
    case Qt::Key_Up:
        day = day.addDays(-7);
        break;
    case Qt::Key_Down:
        day = day.addDays(7);
        break;
    case Qt::Key_Home:
        day = first;
        break;
    case Qt::Key_End:
        day = last;
        break;
    default:
        return;
    }
    // The move stops at the ends of the month: Down from 30 November gives 7 December and is
    // brought back to the 30th, and Up from 3 November gives 27 October and lands on the 1st.
    _keyboardDay = std::clamp(day, first, last);
    placeKeyboardDay();
}

bool MonthCalendar::event(QEvent *event)
{
    // `_keys` sees the event first because `placeKeyboardDay`, called below, asks it whether the
    // focus is to be shown.
    const bool taken =
        _keys.handle(event, true, [this] { onSelectDate(QDateTime(_keyboardDay, QTime(0, 0))); });
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        placeKeyboardDay();
        break;
    case QEvent::KeyPress: {
        // A key shows the ring of a grid that the pointer or the window gave the focus to.
        placeKeyboardDay();
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
            // With Ctrl or Alt held the key is not used for moving and goes on to the ordinary
            // handling at the end.
            if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                break;
            key->accept();
            moveKeyboardDay(key->key());
            // Returning here keeps the key from `QWidget::event`, whose default handling could
            // pass it on to the parent.
            return true;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    return taken || QWidget::event(event);
}

void MonthCalendar::onSelectDate(const QDateTime &day)
{
    if (day.isNull())
        return;
    if (day.date().month() == _month) {
        // Stored before `rebuild`, which colours the selected cell from `_selectedDate`.
        _selectedDate = day;
        rebuild();
    }
    // Calls a copy: the owner may answer with `setOptions`, which replaces `_onDateChanged` while
    // the function is still running.
    if (const auto onDateChanged = _onDateChanged)
        onDateChanged(_selectedDate);
}

// Same steps as `onSelectDate`, but it reports through the double-tap callback alone.
void MonthCalendar::onDoubleTap(const QDateTime &day)
{
    if (day.isNull())
        return;
    if (day.date().month() == _month) {
        _selectedDate = day;
        rebuild();
    }
    if (const auto onDateDoubleTap = _onDateDoubleTap)
        onDateDoubleTap(_selectedDate);
}
