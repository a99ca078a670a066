/*
 * Steps through the months, quarters, semesters or years between two bounds, with arrows and
 * drop-downs that all act on the same few numbers. Each user action changes the stored period
 * value or year, and then goes through onChange(), which refreshes the child widgets and reports
 * the four numbers. rebuild() derives everything on screen from those numbers, so it has to run
 * after any of them changes. The enabled state of the arrows follows the same limits as inc() and
 * dec(), and these must be kept in step.
 */
#include "common/widgets/calendar/SelectPeriodAndYear.h"

#include "common/core/values/Date.h"
#include "common/widgets/calendar/SelectEnumerationPicker.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/kit/Glyphs.h"

#include <QHBoxLayout>

namespace {

constexpr int previousArrowGap = 5;

// Any other period is handled as year-only: the arrows then move the year alone.
bool hasPeriodValue(YearPeriods period)
{
    return period == YearPeriods::month || period == YearPeriods::quarter ||
           period == YearPeriods::semester;
}

} // namespace

SelectPeriodAndYear::SelectPeriodAndYear(int maxYear, int minYear, int month,
                                         ChangedCallback onChanged, QMargins padding,
                                         YearPeriods period, int quarter, int semester, int year,
                                         QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _row = new QHBoxLayout(this);
    _row->setSpacing(0);
    // The widget takes its size from the row, so it shrinks when the period drop-down is hidden
    // and grows when it comes back.
    _row->setSizeConstraint(QLayout::SetFixedSize);

    // One step per click, however quick the clicks; the arrows are also the keyboard's way
    // through the months and years.
    const ZuIcon::Options arrow{.disableIconColor = arrowDisabledColor,
                                .everyClickPresses = true,
                                .iconColorOver = arrowOverColor,
                                .keyboardFocus = true};
    // The arrows and pickers are made without a parent; adding them to the row gives them to this
    // widget. Their values here are placeholders until setOptions() below.
    _previous = new ZuIcon(Glyphs::playArrow, arrowColor, arrowSize, arrow);
    // Both arrows use the same glyph, so the previous one is turned half a circle to point the
    // other way.
    _previous->setGlyphRotation(180);
    _next = new ZuIcon(Glyphs::playArrow, arrowColor, arrowSize, arrow);
    _periodPicker = new SelectEnumerationPicker(0, {});
    _periodPicker->setFixedWidth(periodPickerWidth);
    _yearPicker = new SelectEnumerationPicker(0, {});
    _yearPicker->setFixedWidth(yearPickerWidth);
    _row->addWidget(_previous, 0, Qt::AlignTop);
    _row->addSpacing(previousArrowGap);
    _row->addWidget(_periodPicker, 0, Qt::AlignTop);
    _row->addWidget(_yearPicker, 0, Qt::AlignTop);
    _row->addWidget(_next, 0, Qt::AlignTop);

    // Comes last because rebuild() uses the row, both arrows and both pickers without testing for
    // null.
    setOptions(maxYear, minYear, month, std::move(onChanged), padding, period, quarter, semester,
               year);
}

SelectPeriodAndYear::~SelectPeriodAndYear() = default;

void SelectPeriodAndYear::setOptions(int maxYear, int minYear, int month, ChangedCallback onChanged,
                                     QMargins padding, YearPeriods period, int quarter,
                                     int semester, int year)
{
    _maxYear = maxYear;
    _minYear = minYear;
    _month = month;
    _onChanged = std::move(onChanged);
    _padding = padding;
    _period = period;
    _quarter = quarter;
    _semester = semester;
    _year = year;
    rebuild();
}

void SelectPeriodAndYear::rebuild()
{
    _row->setContentsMargins(_padding);
    // Starting from the arrow's present options keeps the colours, click and keyboard settings
    // given in the constructor; only the three fields below change.
    ZuIcon::Options previous = _previous->options();
    previous.enabled = decEnabled();
    previous.tooltip = decTooltip();
    previous.onTap = [this] { dec(); };
    _previous->setOptions(std::move(previous));
    ZuIcon::Options next = _next->options();
    next.enabled = incEnabled();
    next.tooltip = incTooltip();
    next.onTap = [this] { inc(); };
    _next->setOptions(std::move(next));

    KeyValueList periods;
    for (const auto &[number, label] : periodValues())
        periods.addKeyValue(QString::number(number), label);
    _periodPicker->setVisible(_period != YearPeriods::year);
    _periodPicker->setOptions(getPeriodValue(),
                              [this](double number) {
                                  // The number comes from a key written by periodValues(), so it
                                  // is whole and the cast loses nothing.
                                  setPeriodValue(static_cast<int>(number));
                                  onChange();
                              },
                              {.keyValues = std::move(periods)});
    QList<double> years;
    for (int y : this->years())
        years << y;
    // Sorting is off because years() already runs from the latest year down, and sorting would
    // turn the list round.
    _yearPicker->setOptions(_year,
                            [this](double number) {
                                _year = static_cast<int>(number);
                                rebuild();
                                onChange();
                            },
                            {.values = std::move(years), .sortValues = false});
}

int SelectPeriodAndYear::periodMaximum() const
{
    // The 0 of the default case is not used as a limit: callers first check that the period has a
    // value.
    switch (_period) {
    case YearPeriods::month:
        return 12;
    case YearPeriods::quarter:
        return 4;
    case YearPeriods::semester:
        return 2;
    default:
        return 0;
    }
}

int SelectPeriodAndYear::getPeriodValue() const
{
    switch (_period) {
    case YearPeriods::month:
        return _month;
    case YearPeriods::quarter:
        return _quarter;
    case YearPeriods::semester:
        return _semester;
    default:
        return 0;
    }
}

void SelectPeriodAndYear::setPeriodValue(int value)
{
    switch (_period) {
    case YearPeriods::month:
        _month = value;
        break;
    case YearPeriods::quarter:
        _quarter = value;
        break;
    case YearPeriods::semester:
        _semester = value;
        break;
    default:
        return;
    }
    rebuild();
}

bool SelectPeriodAndYear::onlyYear() const
{
    // A month, quarter or semester of 0 means none is chosen, so a month view with month 0 steps
    // whole years and its tooltips speak of the year.
    return !(hasPeriodValue(_period) && getPeriodValue() > 0);
}

QString SelectPeriodAndYear::periodLabel() const
{
    if (!onlyYear()) {
        switch (_period) {
        case YearPeriods::month:
            return QStringLiteral("Mois");
        case YearPeriods::quarter:
            return QStringLiteral("Trimestre");
        case YearPeriods::semester:
            return QStringLiteral("Semestre");
        default:
            break;
        }
    }
    return QStringLiteral("Année");
}

QString SelectPeriodAndYear::decTooltip() const
{
    // The added "e" agrees with the feminine "Année": "Année précédente", but "Mois précédent".
    return periodLabel() + QStringLiteral(" précédent") + (onlyYear() ? QStringLiteral("e") : "");
}

QString SelectPeriodAndYear::incTooltip() const
{
    return periodLabel() + QStringLiteral(" suivant") + (onlyYear() ? QStringLiteral("e") : "");
}

bool SelectPeriodAndYear::incEnabled() const
{
    const int value = getPeriodValue();
    // In the last year a step is left only below the period's maximum: month 11 can go on, month
    // 12 cannot. The test for a value above 0 matters because 0 is also below 12, while inc()
    // would then only try to move the year.
    return _year != _maxYear || (hasPeriodValue(_period) && value > 0 && value < periodMaximum());
}

bool SelectPeriodAndYear::decEnabled() const
{
    // In the first year, "above 1" rules out both the first period and the value 0, for which
    // dec() would only try to move the year.
    return _year != _minYear || (hasPeriodValue(_period) && getPeriodValue() > 1);
}

QList<QPair<int, QString>> SelectPeriodAndYear::periodValues() const
{
    QList<QPair<int, QString>> values;
    switch (_period) {
    case YearPeriods::month:
        for (int m = 1; m <= 12; ++m)
            values.append({m, Date::getMonthName(m)});
        break;
    case YearPeriods::quarter: {
        // The array counts from 0 and the quarters from 1, hence q - 1 below.
        const char *ordinals[] = {"1er ", "2ème ", "3ème ", "4ème "};
        for (int q = 1; q <= 4; ++q)
            values.append({q, QString::fromUtf8(ordinals[q - 1]) + QStringLiteral("trimestre")});
        break;
    }
    case YearPeriods::semester:
        values.append({1, QStringLiteral("Premier semestre")});
        values.append({2, QStringLiteral("Deuxième semestre")});
        break;
    default:
        break;
    }
    return values;
}

QList<int> SelectPeriodAndYear::years() const
{
    QList<int> list;
    // Gives an empty list when the minimum year is above the maximum.
    for (int y = _maxYear; y >= _minYear; --y)
        list << y;
    return list;
}

void SelectPeriodAndYear::incYear()
{
    if (_year != _maxYear)
        ++_year;
}

void SelectPeriodAndYear::decYear()
{
    if (_year != _minYear)
        --_year;
}

void SelectPeriodAndYear::inc()
{
    if (!onlyYear()) {
        int value = getPeriodValue() + 1;
        if (value > periodMaximum()) {
            // The value is chosen before incYear() moves the year. With a maximum of 2025, month
            // 12 of 2024 gives 13, which becomes 1, and the year then becomes 2025. Were the year
            // moved first, it would equal the maximum and the month would stay at 12.
            value = _year == _maxYear ? periodMaximum() : 1;
            incYear();
        }
        setPeriodValue(value);
    } else {
        incYear();
    }
    onChange();
}

void SelectPeriodAndYear::dec()
{
    if (!onlyYear()) {
        int value = getPeriodValue() - 1;
        if (value < 1) {
            // Mirror of inc(), with the same order: with a minimum of 2023, month 1 of 2024 gives
            // 0, which becomes 12, and the year then becomes 2023. Already in 2023, the month
            // stays at 1.
            value = _year == _minYear ? 1 : periodMaximum();
            decYear();
        }
        setPeriodValue(value);
    } else {
        decYear();
    }
    onChange();
}

void SelectPeriodAndYear::onChange()
{
    // Comes before the callback so that the arrows and drop-downs already match the numbers it
    // receives. After a year-only step this is the call that refreshes them.
    rebuild();
    // Called through a copy, since the callback may call setOptions() and replace _onChanged while
    // it is still running.
    if (const auto onChanged = _onChanged)
        onChanged(_month, _quarter, _semester, _year);
}
