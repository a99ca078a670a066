#pragma once

#include <QString>
#include <QStringList>

// Text helpers. "Digit" always means one of "0123456789"; nothing here depends on the locale.
class Strings
{
public:
    // Not empty and every character a digit (no sign, point or space).
    static bool isNumeric(const QString &text);
    // Some character is a digit, the characters of `extract` not counting as digits.
    static bool containsNumeric(const QString &text, const QStringList &extract = {});
    // Only the characters of "0123456789.,-", in order.
    static QString extractNumericChar(const QString &text);
    // The 53 accented letters of the accent table replaced by their plain letter.
    static QString replaceAccent(const QString &text);
    // Holds any of the 53 accented letters of the accent table.
    static bool containsAccents(const QString &text);
    // The lower-cased text contains some lower-cased item; false for an empty list.
    static bool contains(const QString &text, const QStringList &items);
    // Number of "/" in the text.
    static int getCharCountInString(const QString &text);
    // Every trailing repetition of `suffix` removed.
    static QString trimRight(const QString &text, const QString &suffix);
    // `piece` joined `count` times; empty when `count` < 1.
    static QString repeat(const QString &piece, int count);
    // The value with `Currency::decimals` decimals (half away from zero) and the decimal mark
    // of the amounts (Currency::formatToString), followed by a non-breaking space and "%".
    static QString formatRateToString(double value);
    // `text` as a screen shows a value of another program's file, which may be megabytes long
    // (laid out whole, it would stop the window): whole when at most `characters` long, else
    // its first characters (never half of a character written as two) and "…".
    static QString shownStart(const QString &text, qsizetype characters = 256);
};
