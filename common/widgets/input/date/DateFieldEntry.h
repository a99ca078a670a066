#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The date arithmetic and the typed-entry rules of the date field, apart from the widget.
// Every operation that applies a date stores that day at 00:00 (local time) and answers true;
// the field then shows it and reports it. Years are kept within 1900 to 2100.
class DateFieldEntry
{
public:
    enum class Part { day, month, year };
    enum class Typed {
        ignored,  // not a number, or a number that is not (yet) a valid part
        applied,  // the number became the part of the date
        reverted, // a second digit made a day or month invalid: back to the date before the entry
    };

    static constexpr int minYear = 1900;
    static constexpr int maxYear = 2100;

    explicit DateFieldEntry(QDateTime date = {});

    QDateTime date() const { return _date; }
    // The owner's date, taken as it is (time of day included); ends any typing run.
    void setDate(QDateTime date);

    int day() const { return _date.date().day(); }
    int month() const { return _date.date().month(); }
    int year() const { return _date.date().year(); }
    int part(Part part) const;
    // The part as a box shows it: a plain number without leading zeros.
    QString partText(Part part) const { return QString::number(this->part(part)); }
    // How many digits a box keeps: 2 for day and month, 4 for the year.
    static int maxDigits(Part part) { return part == Part::year ? 4 : 2; }
    // What the box's filter keeps of an edited text: its leading run of at most `maxDigits`
    // digits, everything after it dropped.
    static QString filtered(Part part, const QString &text);

    // Day within the current month; month 1-12 (the day clamped to that month's last day);
    // year 1900-2100 (the same clamp: 29 February becomes 28 in a common year). False, with
    // nothing changed, for a number out of range.
    bool setDay(int day);
    bool setMonth(int month);
    bool setYear(int year);
    // Steps: days wrap within the month, months 12 to 1 and 1 to 12 (year unchanged), years stop
    // at 1900 and 2100 (false there).
    bool increment(Part part);
    bool decrement(Part part);

    // A box's text after an edit. A number that makes a valid part applies at once, so single
    // digits apply as they are typed; a year applies once its digits form 1900 to 2100. When a
    // second digit makes a day or month invalid (32; 31 in a 30-day month or in February; 13 or
    // 00), the date goes back to the one it held before this typing run began.
    Typed typed(Part part, const QString &text);
    // The current typing run ends (focus moved, text replaced, arrow step).
    void endEntry() { _entryStart.reset(); }
    bool entryRunning() const { return _entryStart.has_value(); }

private:
    void store(QDate day);

    QDateTime _date;
    std::optional<QDateTime> _entryStart;
};
