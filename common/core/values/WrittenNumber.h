#pragma once

#include <QStringView>

// A number that another program stored as text where a number belongs, read as people write
// it in France: "1 234,56", "1234,56 €", "99,90 €", "-12,5", "0,125" (blanks, non-breaking
// spaces or thin spaces between groups of three digits, a comma before the decimals, a euro
// sign after), and the plain "1234.56" that SQLite itself reads. A text that could stand for
// two numbers is not read: "1,234.56" and "1.234,56" (which mark is the decimal one?), "1,234"
// and "1.234" (thousands, or three decimals?), nor is anything else ("12 34", "1e3", "12 €50").
namespace WrittenNumber {

enum class Reading {
    number,     // `value` is the number the text stands for
    blank,      // nothing but blanks (and a euro sign): no value, as a NULL
    unreadable, // a text that stands for no number, or for more than one
};

struct Read
{
    Reading reading = Reading::unreadable;
    double value = 0;
};

Read read(QStringView text);

} // namespace WrittenNumber
