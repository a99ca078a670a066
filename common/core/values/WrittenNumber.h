#pragma once

#include <QStringView>

// A number that another program stored as text where a number belongs, read as people write
// it in France: "1 234,56", "1234,56 €", "€ 99,90", "12,50 EUR", "-12,5", "0,125" (blanks,
// non-breaking spaces or thin spaces between groups of three digits, a comma before the
// decimals, a euro sign or "EUR" before or after, blanks and line ends around), a rate with its
// percent sign after ("20 %", "5,5%"), and the plain "1234.56" that SQLite itself reads. A text
// that could stand for two numbers is not read: "1,234.56" and "1.234,56" (which mark is the
// decimal one?), "1,234" and "1.234" (thousands, or three decimals?), nor is anything else
// ("12 34", "1e3", "12 €50", a percent sign after an amount).
namespace WrittenNumber {

// What the text stands for: an amount, or a rate in percent (which may end with "%").
enum class Kind { amount, rate };

enum class Reading {
    number,     // `value` is the number the text stands for
    blank,      // nothing but blanks and line ends (and a unit sign): counts 0, as SQLite's
                // arithmetic counts an empty text
    unreadable, // a text that stands for no number, or for more than one
};

struct Read
{
    Reading reading = Reading::unreadable;
    double value = 0;
};

Read read(QStringView text, Kind kind = Kind::amount);

} // namespace WrittenNumber
