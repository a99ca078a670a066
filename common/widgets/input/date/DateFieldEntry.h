#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>

// The date arithmetic and the typed-entry rules of the date field, apart from the widget.
// Every operation that applies a date stores that day at 00:00 (local time); the field then
// shows it and reports it. Years are kept within 1900 to 2100.
//
// What is typed is kept as typed: from the first typed character the three boxes' texts are
// the field's parts until they make a date. They make one when the day, month and year they
// hold exist together (no day is moved into another month); otherwise the field holds no date
// ("not a date") and says so, whatever date it showed before.
class DateFieldEntry
{
public:
    enum class Part { day, month, year };
    enum class Typed {
        kept,    // the date held is still the one before (a part still being typed, or no number)
        changed, // the date held changed: the typed parts make another date, or none
    };

    static constexpr int minYear = 1900;
    static constexpr int maxYear = 2100;

    explicit DateFieldEntry(QDateTime date = {});

    // The date held: an invalid date while the typed parts make none.
    QDateTime date() const { return _notADate ? QDateTime() : _date; }
    // The last date the field held: the date itself, or the one before the typed parts that
    // make none (where the calendar and the arrows start from).
    QDateTime lastDate() const { return _date; }
    bool isDate() const { return !_notADate; }
    // The owner's date, taken as it is (time of day included); what was typed is dropped.
    void setDate(QDateTime date);

    int day() const { return _date.date().day(); }
    int month() const { return _date.date().month(); }
    int year() const { return _date.date().year(); }
    int part(Part part) const;
    // The part as a box shows it: as typed while typed parts are held, else a plain number
    // without leading zeros.
    QString partText(Part part) const;
    // The typed parts as the field shows them while they make no date: "31/02/1957".
    QString typedText() const;
    // Why the typed parts make no date, in French ("" while a date is held).
    QString faultText() const;
    // How many digits make a whole part: 2 for day and month, 4 for the year.
    static int maxDigits(Part part) { return part == Part::year ? 4 : 2; }
    // What a box keeps of an edited text: its digits, whatever else was typed dropped. A digit
    // too many is kept, to make no date, never cut.
    static QString filtered(const QString &text);

    // Steps from the last date held, the typed parts dropped: days wrap within the month,
    // months 12 to 1 and 1 to 12 (year unchanged), years stop at 1900 and 2100. True when the
    // date held changed.
    bool increment(Part part);
    bool decrement(Part part);

    // A box's text after an edit. The three parts are judged together: a day, a month and a
    // four-digit year that exist together are the date at once; parts that cannot (the 31st of
    // April, month 13, the year 1899) make none. A part still being typed (an empty box, a
    // lone leading zero, a year of fewer than four digits) changes nothing yet.
    Typed typed(Part part, const QString &text);
    // The typing ends (the focus left the field, Enter, an arrow step, the calendar): parts
    // still incomplete make no date. Parts that make a date are dropped (the boxes show the
    // date's numbers again); parts that make none stay, as typed. True when the date held
    // changed.
    bool finish();
    bool hasTypedParts() const { return _typed.has_value(); }
    // A text put in the field that is no date (a word, a date with something more): the field
    // holds no date, its boxes are empty and its text is shown as it came. True when the date
    // held changed.
    bool refuse(const QString &text);

private:
    enum class Judged { date, incomplete, notADate };
    // Day within the current month; month 1-12 (the day clamped to that month's last day);
    // year 1900-2100 (the same clamp: 29 February becomes 28 in a common year). False, with
    // nothing changed, for a number out of range.
    bool setDay(int day);
    bool setMonth(int month);
    bool setYear(int year);
    Judged judge(bool final) const;
    bool dropTypedParts();
    void store(QDate day);

    QDateTime _date;
    std::optional<std::array<QString, 3>> _typed;
    // The refused text shown in place of the parts, until a part is typed.
    QString _refused;
    bool _notADate = false;
};
