#pragma once

#include <QString>

#include <optional>

// A date as people write or copy it into a date field, read whole: the day, the month and the
// year the text names, or nothing when any of it is something else (a word before it, a digit
// too many). Read, with blanks, line ends and case free:
// - day first, with / . - or a blank between the parts: "12/04/1958", "3.4.1958", "12 04 1958";
// - eight digits in a row: "12041958";
// - year first, as ISO 8601 writes it: "1958-04-12";
// - the month by its French name, accents or not, or as people shorten it, after the day ("1er"
//   for the first) and a weekday that is the date's: "25 mai 2026", "lundi 25 mai 2026",
//   "3 févr. 1958", "12 decembre 1958";
// - any of these followed by a time of day (after a blank, "T", a comma or "à"): "12/04/1958
//   00:00", "3/4/1958 8:15", "1958-04-12T08:15:00.000+02:00", "25 mai 2026 à 14h30". The time
//   is read only to be a time: the date is the day written.
// The parts are numbers as written (a year of four digits); whether they make a day of the
// calendar, within the field's years, is the field's to judge.
class WrittenDate
{
public:
    struct Parts
    {
        int day = 0;
        int month = 0;
        int year = 0;
    };

    static std::optional<Parts> read(const QString &text);
};
